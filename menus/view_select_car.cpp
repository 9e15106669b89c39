/*
 * Finds the wheels at creation unless they are listed, then turns them by a fixed angle each
 * physics step until the view's routines are stopped.
 */
#include "menus/view_select_car.hpp"

#include <functional>

#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/time.hpp"

NR_COMPONENT(ViewSelectCar);

void ViewSelectCar::Fields(Engine::FieldList& f) {
    f("_type", _type)("_wheels", _wheels);
}

void ViewSelectCar::OnCreate() {
    if (!_wheels.empty()) return;
    std::function<void(Engine::Object&)> collect = [&](Engine::Object& o) {
        for (Engine::Object* child : o.Children()) {
            if (child->Name().starts_with("Wheel")) _wheels.emplace_back(child);
            // Descends into wheels as well, so matches at any depth are found.
            collect(*child);
        }
    };
    collect(Owner());
}

void ViewSelectCar::StartRotateWheels(bool right) {
    // Each call adds a routine, so stop the last one before reversing, or the two turns cancel
    // out.
    StartRoutine(RotateWheels(right));
}

Engine::Routine ViewSelectCar::RotateWheels(bool right) {
    // Degrees per step: a step of 0.02 seconds would give 7.2, negative for clockwise.
    const float angle =
        static_cast<float>(Engine::Time::FixedDeltaTime) * Speed * (right ? -1.0f : 1.0f);
    for (;;) {
        co_await Engine::NextPhysicsStep{};
        for (const auto& wheel : _wheels)
            if (Engine::Object* o = wheel.Get()) o->SetLocalRotation(o->LocalRotation() + angle);
    }
}
