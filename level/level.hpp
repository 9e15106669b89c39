// The level controller and the level's mode. A level is played in Edit mode (arranging blocks)
// and Game mode (driving); the mode changes only through EventSwitchMode, to which every level
// component reacts by itself.
#pragma once

#include <cstdint>

#include "core/events/type_event.hpp"
#include "engine/core/component.hpp"

class Level : public Engine::Component {
public:
    enum class State : std::int32_t { Edit = 0, Game = 1 };

    // The mode to switch to; registered only by the mode buttons.
    static inline Core::TypeEvent<State> EventSwitchMode{"Level.EventSwitchMode"};
};
