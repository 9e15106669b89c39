// A drive button. While it is held it reports its direction once a frame; the car engine drives
// while exactly one direction was reported. Reports start the frame after the press and, being
// events, reach the engine a frame later still: the drive lags the finger by about a frame.
#pragma once

#include <cstdint>

#include "core/events/type_event.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/world/component.hpp"

class ButtonMove : public Engine::Component,
                   public Engine::PointerDownHandler,
                   public Engine::PointerUpHandler {
public:
    enum class Direction : std::int32_t { Left = 0, Right = 1 };

    // Every press (the engine plays its gas sound).
    static inline Core::TypeEvent<> EventDown{"ButtonMove.EventDown"};
    // Once a frame while held, from the frame after the press.
    static inline Core::TypeEvent<Direction> EventPress{"ButtonMove.EventPress"};

    void Fields(Engine::FieldList& f) override;

    void OnPointerDown(const Engine::PointerEventData& data) override;
    void OnPointerUp(const Engine::PointerEventData& data) override;

private:
    Engine::Routine Press();

    Direction _direction = Direction::Left;
};
