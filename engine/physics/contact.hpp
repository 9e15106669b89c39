// What a component hears about contacts, and the interface it implements to hear them.
// Contacts are gathered while the physics world steps and handed out after the step, so a
// callback may change anything (destroy objects, switch body types, add forces, add colliders).
#pragma once

#include "engine/world/vec2.hpp"
#include "engine/world/weak.hpp"

namespace Engine {

class Collider;
class Object;
class Rigidbody;

// One side's view of a pair of colliders that touch. Valid during the callback only; keep the
// weak references if something must be remembered.
struct Contact {
    Weak<Collider> ThisCollider;     // the listener's own side: its object's collider or a part's
    Weak<Collider> OtherCollider;    // the collider on the other side
    Weak<Object> Other;              // the other collider's object
    Weak<Rigidbody> OtherRigidbody;  // what the other collider moves with; null when it is static
    // Collisions only; zero for triggers.
    Vec2 Point;             // metres, world: the middle of the touching points when they met
    Vec2 Normal;            // unit vector, world: from this side towards the other
    Vec2 RelativeVelocity;  // metres/second: the other side's velocity minus this one's at Point
};

// Mix into a component (`class Star : public Component, public ContactListener`) to receive
// contacts. After every physics step, for every pair of colliders:
//  - the listeners on each collider's object, and on the object of the Rigidbody the collider
//    moves with when that is another object (a car body hears about its parts), are called;
//    the lower side in creation order first, each side told about the OTHER side;
//  - exits come first, then enters, then one OnTriggerStay per pair still overlapping (the
//    step of the enter included); within each kind, pairs go in the colliders' creation order.
// A pair is skipped from the moment either collider or either object is gone or asked to be
// destroyed (World::Destroy), so a callback that destroys its own object stops the deliveries to
// the other side as well. A collider that is disabled or destroyed ends its contacts silently,
// without an exit. Only enabled listeners on active objects are called.
// As in Box2D, only pairs with at least one dynamic body touch: a static or kinematic collider
// never notices another static or kinematic one. Switching a body's type or reshaping a
// collider keeps the pairs that still overlap; turning a trigger solid ends it as a trigger.
class ContactListener {
public:
    virtual ~ContactListener() = default;

    // A trigger and another collider began to overlap.
    virtual void OnTriggerEnter(const Contact& contact) {}
    // They still overlap after this step (once per physics step while they do).
    virtual void OnTriggerStay(const Contact& contact) {}
    // They no longer overlap.
    virtual void OnTriggerExit(const Contact& contact) {}
    // Two solid colliders began to touch.
    virtual void OnCollisionEnter(const Contact& contact) {}
};

}  // namespace Engine
