// The Game and Edit buttons: a click asks the whole level for a mode through the mode event.
// The present mode is not tested, so asking for the mode the level is in runs every reaction
// again.
#pragma once

#include "engine/world/component.hpp"
#include "level/level.hpp"

class ButtonSwitchMode : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;

private:
    void OnClick();

    Level::State _mode = Level::State::Edit;  // the mode this button switches to
};
