// The physics components' shared state over Box2D, in one place per job:
//   physics_bodies.cpp   bodies and the colliders' fixtures on them (shape_builder.hpp builds
//                        the shapes), masses and materials
//   physics_sync.cpp     objects moved by code onto their bodies before a step, bodies back
//                        onto their objects after it
//   physics_joints.cpp   wheel joints, placed from their objects and kept there
//   contact_tracker.hpp  which colliders touch; physics_contacts.cpp hands the events out
//   physics_queries.cpp  points, circles and rays
//   physics_world.cpp    the step in order, and what Box2D calls back
// Private to engine/physics: the components reach it through Physics::Internal().
#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/physics/contact_tracker.hpp"
#include "engine/physics/physics_records.hpp"
#include "engine/world/vec2.hpp"
#include "engine/world/weak.hpp"

namespace Engine {

class PhysicsWorld final : private b2ContactListener, private b2DestructionListener {
public:
    explicit PhysicsWorld(Vec2 gravity);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    b2World& B2() { return _world; }
    const b2World& B2() const { return _world; }

    // Bodies: made when a Rigidbody is enabled, gone when it is disabled. The colliders below
    // it move onto it, and back to the next body up (or a static body) when it goes.
    void AddBody(Rigidbody& rigidbody);
    void RemoveBody(Rigidbody& rigidbody);
    void SetBodyType(PhysicsBody& body, b2BodyType type);
    // Applies the Rigidbody's mass, if it sets one, over the mass Box2D computed.
    void ApplyMass(PhysicsBody& body);

    void AddShape(Collider& collider);
    void RemoveShape(Collider& collider);
    void RebuildShape(PhysicsShape& shape);
    void MaterialChanged(PhysicsShape& shape);

    void AddJoint(WheelJoint& joint);
    void RemoveJoint(WheelJoint& joint);
    void RemakeJoint(PhysicsJoint& joint);

    void Step(float seconds);
    // Bodies and fixtures follow objects that code has moved, rotated or scaled.
    void SyncFromObjects();
    void ForgetObject(const Object& object);

    Collider* OverlapPoint(Vec2 point, bool includeTriggers);
    std::vector<Rigidbody*> OverlapCircle(Vec2 centre, float radius, bool includeTriggers);
    bool Raycast(Vec2 from, Vec2 to, bool includeTriggers, Collider*& collider, Vec2& point,
                 Vec2& normal, float& fraction);

private:
    // What Box2D calls back, during a step or while it destroys.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    // physics_bodies.cpp
    PhysicsBody* NewBody(Object& object, Rigidbody* rigidbody, const b2BodyDef& def);
    void DestroyBody(PhysicsBody* body);
    PhysicsBody* RigidbodyFor(const Object& object) const;
    void Attach(PhysicsShape& shape);
    void Detach(PhysicsShape& shape);
    void MakeFixture(PhysicsShape& shape);
    BodyFrame FrameOf(const PhysicsShape& shape) const;
    void FindNewContacts();

    // physics_joints.cpp
    void DestroyJointsOf(b2Body* body);
    void UpdateJoints();
    // The joint's anchors and axis in its bodies' frames, from where the objects are now.
    struct JointPlace {
        Vec2 anchorA, anchorB, axisA;
    };
    JointPlace PlaceOf(const PhysicsJoint& joint, const PhysicsBody& a, const PhysicsBody& b) const;
    bool TryMakeJoint(PhysicsJoint& joint);
    void MakeJoint(PhysicsJoint& joint, PhysicsBody& a, PhysicsBody& b);
    // A joint follows a scale or mirror of its objects (from SyncFromObjects).
    void SyncJoints();

    // physics_sync.cpp
    void WriteBack();
    void WriteObject(PhysicsBody& body);

    // physics_contacts.cpp
    void Deliver(const ContactTracker::Event& event);
    void DeliverSide(const ContactTracker::Event& event, const Weak<Collider>& self,
                     const Weak<Collider>& other, float sign);
    void GatherListeners(Object& object, ListenerList& out);
    const std::shared_ptr<const ListenerList>& ListenersOf(PhysicsShape& shape);
    static bool Live(const Weak<Collider>& collider);

    b2World _world;
    std::uint64_t _nextOrder = 1;
    std::vector<std::unique_ptr<PhysicsBody>> _bodies;  // creation order
    std::vector<PhysicsBody*> _writeOrder;              // parents before children
    bool _orderDirty = false;
    bool _pairsStale = false;  // bodies changed type since contacts were last looked for
    std::vector<std::unique_ptr<PhysicsShape>> _shapes;  // creation order
    std::vector<std::unique_ptr<PhysicsJoint>> _joints;
    std::unordered_map<const Object*, PhysicsBody*> _staticBodies;  // of colliders without one

    ContactTracker _contacts;
    std::vector<ContactTracker::Event> _events;  // of the step being delivered
    struct ListenerType {
        bool Listens = false;
        std::ptrdiff_t Offset = 0;  // bytes from the Component part to the ContactListener part
    };
    std::unordered_map<const std::type_info*, ListenerType> _listenerTypes;
    ColliderGeometry _geometry;  // scratch for MakeFixture
    std::vector<b2Vec2> _vertices;
};

}  // namespace Engine
