// Shows a control, or a group of controls, only in the modes it belongs to (the palette while
// building, the drive buttons while driving). It keeps listening while hidden, so a control
// hidden in one mode comes back in the other.
#pragma once

#include <vector>

#include "core/events/subscription.hpp"
#include "engine/world/component.hpp"
#include "level/level.hpp"

class LevelUI : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;

private:
    void OnSwitchMode(Level::State state);

    bool _showOnEdit = false;
    bool _showOnGame = false;
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
