#include "engine/physics/physics.hpp"

#include "engine/physics/physics_world.hpp"

namespace Engine {

Physics::Physics(Vec2 gravity) : _impl(std::make_unique<PhysicsWorld>(gravity)) {}

Physics::~Physics() = default;

Vec2 Physics::Gravity() const {
    b2Vec2 g = _impl->B2().GetGravity();
    return {g.x, g.y};
}

void Physics::SetGravity(Vec2 g) {
    if (std::isfinite(g.x) && std::isfinite(g.y)) _impl->B2().SetGravity({g.x, g.y});
}

Collider* Physics::OverlapPoint(Vec2 point, bool includeTriggers) {
    return _impl->OverlapPoint(point, includeTriggers);
}

std::vector<Rigidbody*> Physics::OverlapCircle(Vec2 centre, float radius, bool includeTriggers) {
    return _impl->OverlapCircle(centre, radius, includeTriggers);
}

std::optional<Physics::RaycastHit> Physics::Raycast(Vec2 from, Vec2 to, bool includeTriggers) {
    RaycastHit hit;
    float fraction = 0;
    if (!_impl->Raycast(from, to, includeTriggers, hit.Collider, hit.Point, hit.Normal, fraction))
        return std::nullopt;
    hit.Distance = fraction * (to - from).Length();
    return hit;
}

void Physics::OnPhysicsStep(World&, double seconds) {
    _impl->Step(static_cast<float>(seconds));
}

void Physics::OnObjectDestroyed(World&, Object& object) {
    _impl->ForgetObject(object);
}

}  // namespace Engine
