/*
 * Drives a star round a circle with a routine that sets its position once a frame. OnStart begins
 * it, and the finish event stops it through the handle kept in _move.
 */
#include "level/circle_mover_base_star.hpp"

#include <cmath>

#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "level/finish.hpp"

NR_COMPONENT(CircleMoverBaseStar);

namespace {
constexpr float kRadiansPerDegree = 0.017453292f;
}

void CircleMoverBaseStar::Fields(Engine::FieldList& f) {
    f("_speed", _speed)("_radius", _radius)("_startAngle", _startAngle);
}

void CircleMoverBaseStar::OnCreate() {
    _subscriptions.emplace_back(Finish::EventCome,
                                Core::Bind<&CircleMoverBaseStar::OnFinish>(this));
}

void CircleMoverBaseStar::OnStart() {
    _move = StartRoutine(Move());
}

void CircleMoverBaseStar::OnFinish() {
    StopRoutine(_move);
}

Engine::Routine CircleMoverBaseStar::Move() {
    // Read once, before the first move; reading it every frame would take the moved position for
    // the centre and the star would wander off.
    const Engine::Vec2 center = Owner().Position();
    // The start angle is in degrees while the speed adds radians, so it is converted here: 180
    // becomes about 3.1416.
    double angle = _startAngle * kRadiansPerDegree;
    for (;;) {
        co_await Engine::NextFrame{};
        angle += _speed * GetWorld().GetTime().DeltaTime;
        Owner().SetPosition({center.x + _radius * static_cast<float>(std::cos(angle)),
                             center.y + _radius * static_cast<float>(std::sin(angle))});
    }
}
