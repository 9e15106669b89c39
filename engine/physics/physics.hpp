// The physics system: one Box2D world per World, stepped at the fixed 50 Hz physics step.
// Each step moves bodies whose objects were moved by code, steps the simulation, writes the
// bodies' positions and rotations back into their objects and then hands out the contacts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/world/vec2.hpp"
#include "engine/world/world_system.hpp"

namespace Engine {

class Collider;
class PhysicsWorld;
class Rigidbody;

// Add it to the World before the physics components: they look for it when enabled.
class Physics : public WorldSystem {
public:
    static constexpr int VelocityIterations = 8;
    static constexpr int PositionIterations = 3;

    // Metres/second squared.
    explicit Physics(Vec2 gravity = {0, -9.81f});
    ~Physics() override;

    Vec2 Gravity() const;
    void SetGravity(Vec2 metresPerSecondSquared);

    // Queries see objects where code last put them. Results are valid until the next physics
    // step or destruction step, whichever comes first.

    // The collider containing the point (world metres), the most recently enabled one where
    // several overlap; null if none. Chains contain no points.
    Collider* OverlapPoint(Vec2 point, bool includeTriggers = true);
    // Every Rigidbody with a collider touching the circle (world metres), in creation order.
    std::vector<Rigidbody*> OverlapCircle(Vec2 centre, float radius, bool includeTriggers = true);

    struct RaycastHit {
        Engine::Collider* Collider = nullptr;
        Vec2 Point;      // metres, world
        Vec2 Normal;     // unit vector, world, out of the surface hit
        float Distance;  // metres from the start
    };
    // The first collider the segment from `from` to `to` (world metres) meets, if any.
    std::optional<RaycastHit> Raycast(Vec2 from, Vec2 to, bool includeTriggers = false);

    // A hash of the exact bits of every body's position, angle and velocities, in the simulation's
    // own order: two runs of the same binary on the same input end with the same value.
    std::uint64_t StateHash() const;

    void OnPhysicsStep(World& world, double seconds) override;
    void OnObjectDestroyed(World& world, Object& object) override;

    // For the physics components.
    PhysicsWorld& Internal() { return *_impl; }

private:
    std::unique_ptr<PhysicsWorld> _impl;
};

}  // namespace Engine
