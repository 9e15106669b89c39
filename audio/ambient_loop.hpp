// A scene's ambient loop (birds, wind): it sounds under the music from the scene's start until the
// scene is left, through the controller's ambient channels, so a scene that asks for the loop
// already playing leaves it running.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/world/component.hpp"

class AmbientLoop : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Engine::AudioClip> _clip;
    float _volume = 1;  // 0..1
    bool _started = false;
};
