#include "engine/physics/physics_world.hpp"

#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_joint.hpp"
#include "engine/world/object.hpp"

namespace Engine {

PhysicsWorld::PhysicsWorld(Vec2 gravity) : _world(ToB2(gravity)) {
    _world.SetContactListener(this);
    _world.SetDestructionListener(this);
}

PhysicsWorld::~PhysicsWorld() {
    // The World destroys every object before its systems, so the records are gone by now.
    _world.SetContactListener(nullptr);
    _world.SetDestructionListener(nullptr);
}

void PhysicsWorld::Step(float seconds) {
    SyncFromObjects();
    UpdateJoints();
    if (_pairsStale) {
        FindNewContacts();
        _pairsStale = false;
    }
    _world.Step(seconds, Physics::VelocityIterations, Physics::PositionIterations);
    WriteBack();
    // Handed out after the step, when Box2D is no longer in the middle of its work: a listener
    // may move, make or destroy what it likes.
    _contacts.Collect(_events);
    for (const ContactTracker::Event& e : _events) Deliver(e);
    _events.clear();
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    PhysicsShape* a = ShapeOf(fa);
    PhysicsShape* b = ShapeOf(fb);
    if (!a || !b) return;
    _contacts.Begin(*a, *b, fa->IsSensor() || fb->IsSensor(), [&](bool fromA) {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        int count = contact->GetManifold()->pointCount;
        b2Vec2 point = count == 2   ? 0.5f * (manifold.points[0] + manifold.points[1])
                       : count == 1 ? manifold.points[0]
                                    : fa->GetBody()->GetWorldCenter();
        b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(point);
        b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(point);
        ContactTracker::Meeting met;
        met.point = FromB2(point);
        met.normal = fromA ? FromB2(manifold.normal) : -FromB2(manifold.normal);
        met.velocity = fromA ? FromB2(vb - va) : FromB2(va - vb);
        return met;
    });
}

void PhysicsWorld::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    PhysicsShape* a = ShapeOf(fa);
    PhysicsShape* b = ShapeOf(fb);
    if (!a || !b) return;
    _contacts.End(*a, *b, fa->IsSensor() || fb->IsSensor());
}

void PhysicsWorld::SayGoodbye(b2Joint* joint) {
    if (PhysicsJoint* j = JointOf(joint)) j->joint = nullptr;
}

void PhysicsWorld::SayGoodbye(b2Fixture* fixture) {
    if (PhysicsShape* s = ShapeOf(fixture)) s->fixture = nullptr;
}

void PhysicsWorld::ForgetObject(const Object& object) {
    // Components take their records with them when disabled; this catches any left behind, so
    // that nothing keeps pointing at the object. Its children are gone already.
    for (std::size_t i = _joints.size(); i-- > 0;)
        if (&_joints[i]->component->Owner() == &object) RemoveJoint(*_joints[i]->component);
    for (std::size_t i = _shapes.size(); i-- > 0;)
        if (&_shapes[i]->collider->Owner() == &object) RemoveShape(*_shapes[i]->collider);
    for (std::size_t i = _bodies.size(); i-- > 0;) {
        PhysicsBody* b = _bodies[i].get();
        if (b->object != &object) continue;
        if (b->rigidbody) b->rigidbody->_body = nullptr;
        DestroyBody(b);  // leaves any collider still on it detached until it is disabled
    }
}

}  // namespace Engine
