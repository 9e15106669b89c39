// The records that tie Box2D's bodies, fixtures and joints to the objects and components they
// stand for, owned by PhysicsWorld. Private to engine/physics, like every header that sees Box2D.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/shape_builder.hpp"
#include "engine/world/vec2.hpp"
#include "engine/world/weak.hpp"

namespace Engine {

class Collider;
class Component;
class ContactListener;
class Object;
class Rigidbody;
class WheelJoint;
struct PhysicsShape;

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;

struct PhysicsBody {
    b2Body* body = nullptr;
    Object* object = nullptr;
    Rigidbody* rigidbody = nullptr;  // null for the static body of colliders without a Rigidbody
    std::uint64_t order = 0;         // creation sequence, for a deterministic order
    int depth = 0;                   // ancestors of the object when last sorted
    // The object's TransformVersion when its pose last matched the body's.
    std::uint64_t seenVersion = 0;
    std::uint64_t versionAfterWrite = 0;
    // The object's world pose (metres, degrees) and the body's (metres, radians) at that moment.
    Vec2 objectPosition;
    float objectRotation = 0;
    b2Vec2 bodyPosition{0, 0};
    float bodyAngle = 0;
    bool warned = false;
    std::vector<PhysicsShape*> shapes;

    // Names the body in log lines: its Rigidbody, or the object of a static body.
    std::string Label() const;
};

// The contact listeners that hear about a collider's contacts, with the component each is part of.
using ListenerList = std::vector<std::pair<Weak<Component>, ContactListener*>>;

struct PhysicsShape {
    Collider* collider = nullptr;
    Object* object = nullptr;  // the collider's, read at every step
    Weak<Collider> weak;
    PhysicsBody* body = nullptr;   // null while detached
    b2Fixture* fixture = nullptr;  // null while the geometry is unusable
    std::uint64_t order = 0;
    std::uint64_t seenVersion = 0;  // the object's TransformVersion the fixture was made for
    BodyFrame frame;                // the map the fixture was made with
    bool warned = false;
    // Its listeners as last gathered, while the world's components and the body stay the same.
    std::shared_ptr<const ListenerList> listeners;
    std::uint64_t listenersVersion = 0;
    const Object* listenersBody = nullptr;
};

struct PhysicsJoint {
    WheelJoint* component = nullptr;
    b2WheelJoint* joint = nullptr;  // null until both bodies exist, and after either goes
    // Where it was put, in the space of body A's object (metres, scale included).
    Vec2 anchorInA;
    Vec2 axisInA;
    // The TransformVersion of body A's object and of the wheel's the joint was placed for.
    std::uint64_t seenA = 0;
    std::uint64_t seenB = 0;
    bool warned = false;
};

inline b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}

inline Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

// The records Box2D's objects carry in their user data.
inline PhysicsShape* ShapeOf(b2Fixture* fixture) {
    return reinterpret_cast<PhysicsShape*>(fixture->GetUserData().pointer);
}

inline PhysicsBody* BodyOf(b2Body* body) {
    return reinterpret_cast<PhysicsBody*>(body->GetUserData().pointer);
}

inline PhysicsJoint* JointOf(b2Joint* joint) {
    return reinterpret_cast<PhysicsJoint*>(joint->GetUserData().pointer);
}

}  // namespace Engine
