/*
 * Turns a held button into a stream of events: a press starts the Press routine and sends
 * EventDown, and the release stops the routine.
 */
#include "level/button_move.hpp"

#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(ButtonMove);

void ButtonMove::Fields(Engine::FieldList& f) {
    f("_direction", _direction);
}

void ButtonMove::OnPointerDown(const Engine::PointerEventData&) {
    StartRoutine(Press());
    EventDown.Register();
}

void ButtonMove::OnPointerUp(const Engine::PointerEventData&) {
    // Press loops without end, so this stop is what ends the reports.
    StopAllRoutines();
}

Engine::Routine ButtonMove::Press() {
    co_await Engine::NextFrame{};
    for (;;) {
        EventPress.Register(_direction);
        co_await Engine::NextFrame{};
    }
}
