// A scene's music: when the scene starts, its list plays (or goes on playing, if it is the same).
#pragma once

#include "audio/list_music_config.hpp"
#include "engine/world/component.hpp"

class ListMusic : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;
    ListMusicConfig& Data() { return _data; }

protected:
    void OnStart() override;

private:
    ListMusicConfig _data;
};
