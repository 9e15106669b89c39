/*
 * Passes queries, steps and object removal on to the PhysicsWorld it owns, converts gravity to and
 * from Box2D vectors, and hashes the simulation state.
 */
#include "engine/physics/physics.hpp"

#include <cstring>

#include "engine/physics/physics_world.hpp"

namespace Engine {

Physics::Physics(Vec2 gravity) : _impl(std::make_unique<PhysicsWorld>(gravity)) {}

// Defined here because unique_ptr needs the complete PhysicsWorld type to delete it, and the
// header only declares it.
Physics::~Physics() = default;

Vec2 Physics::Gravity() const {
    b2Vec2 g = _impl->B2().GetGravity();
    return {g.x, g.y};
}

void Physics::SetGravity(Vec2 g) {
    // A NaN or infinite component leaves the old gravity in place.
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
    // The fraction is the share of the segment covered: from (0, 0) to (10, 0), 0.25 gives 2.5
    // metres.
    hit.Distance = fraction * (to - from).Length();
    return hit;
}

std::uint64_t Physics::StateHash() const {
    // FNV-1a over the raw float bits, so that no rounding hides a difference.
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        // Shifting takes the lowest byte first on any machine: 1.0f, bits 0x3f800000, feeds 00,
        // 00, 80, 3f.
        for (int i = 0; i < 4; ++i) {
            hash ^= (bits >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    // List order counts: equal bodies visited in another order generally give another hash. With
    // no bodies the starting value is returned.
    for (const b2Body* body = _impl->B2().GetBodyList(); body; body = body->GetNext()) {
        const b2Vec2 p = body->GetPosition();
        const b2Vec2 v = body->GetLinearVelocity();
        add(p.x);
        add(p.y);
        add(body->GetAngle());
        add(v.x);
        add(v.y);
        add(body->GetAngularVelocity());
    }
    return hash;
}

void Physics::OnPhysicsStep(World&, double seconds) {
    _impl->Step(static_cast<float>(seconds));
}

void Physics::OnObjectDestroyed(World&, Object& object) {
    _impl->ForgetObject(object);
}

}  // namespace Engine
