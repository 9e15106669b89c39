// Bodies and the colliders' fixtures on them: which body a collider is on, its shape, its
// material, and the body's mass.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/diag/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/world/object.hpp"

namespace Engine {
namespace {

// Whether a component stays in the world once the hook running now is over. Asked while an
// object is being switched off, where ActiveInHierarchy of its children is not yet updated.
bool Staying(const Component& c) {
    if (!c.Enabled() || c.IsDestroying()) return false;
    for (const Object* o = &c.Owner(); o; o = o->Parent())
        if (!o->ActiveSelf() || o->IsDestroying()) return false;
    return true;
}

b2BodyType BodyTypeOf(BodyType type) {
    switch (type) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

}  // namespace

std::string PhysicsBody::Label() const {
    return rigidbody ? rigidbody->Label() : "the static body of '" + object->Name() + "'";
}

// ---- bodies ----

PhysicsBody* PhysicsWorld::NewBody(Object& object, Rigidbody* rigidbody, const b2BodyDef& def) {
    auto record = std::make_unique<PhysicsBody>();
    PhysicsBody* b = record.get();
    b->object = &object;
    b->rigidbody = rigidbody;
    b->order = _nextOrder++;
    Vec2 position = object.Position();
    float rotation = object.Rotation();
    if (!Finite(position) || !std::isfinite(rotation)) {
        Log::Warning(b->Label() +
                     ": its position or rotation is not finite; it starts at the origin");
        position = {};
        rotation = 0;
    }
    b2BodyDef d = def;
    d.position = ToB2(position);
    d.angle = rotation * kRadiansPerDegree;
    d.userData.pointer = reinterpret_cast<uintptr_t>(b);
    b->body = _world.CreateBody(&d);
    b->seenVersion = object.TransformVersion();
    b->objectPosition = position;
    b->objectRotation = rotation;
    b->bodyPosition = b->body->GetPosition();
    b->bodyAngle = b->body->GetAngle();
    _bodies.push_back(std::move(record));
    _writeOrder.push_back(b);
    _orderDirty = true;
    return b;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb._body) return;
    // Template fields were checked when they were read, and setters refuse what they cannot use.
    b2BodyDef def;
    def.type = BodyTypeOf(rb._type);
    def.linearVelocity = ToB2(rb._velocity);
    def.angularVelocity = rb._angularVelocity * kRadiansPerDegree;
    def.linearDamping = rb._linearDamping;
    def.angularDamping = rb._angularDamping;
    def.allowSleep = !rb._keepAwake;
    def.fixedRotation = rb._fixedRotation;
    def.gravityScale = rb._gravityScale;
    PhysicsBody* b = NewBody(rb.Owner(), &rb, def);
    rb._body = b;

    // Colliders below whose nearest body this now is move onto it.
    for (Collider* c : rb.Owner().GetComponentsInChildren<Collider>()) {
        PhysicsShape* s = c->_shape;
        if (!s || s->body == b || RigidbodyFor(c->Owner()) != b) continue;
        Detach(*s);
        Attach(*s);
    }
    ApplyMass(*b);
    for (auto& j : _joints)
        if (!j->joint) TryMakeJoint(*j);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    PhysicsBody* b = rb._body;
    if (!b) return;
    rb._body = nullptr;  // so that its colliders look past it
    std::vector<PhysicsShape*> shapes = b->shapes;
    DestroyBody(b);
    // Colliders that stay in the world move to the next body up, or become static.
    for (PhysicsShape* s : shapes)
        if (Staying(*s->collider)) Attach(*s);
}

void PhysicsWorld::DestroyBody(PhysicsBody* b) {
    // Joints first: Box2D would take them along, and their records must know they are gone.
    DestroyJointsOf(b->body);
    for (PhysicsShape* s : b->shapes) {
        s->fixture = nullptr;
        s->body = nullptr;
    }
    b->shapes.clear();
    _world.DestroyBody(b->body);  // ends its contacts and frees its fixtures
    if (!b->rigidbody) _staticBodies.erase(b->object);
    std::erase(_writeOrder, b);
    std::erase_if(_bodies, [b](const auto& owned) { return owned.get() == b; });
}

PhysicsBody* PhysicsWorld::RigidbodyFor(const Object& object) const {
    for (const Object* o = &object; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->_body) return rb->_body;
    return nullptr;
}

void PhysicsWorld::SetBodyType(PhysicsBody& b, b2BodyType type) {
    if (b.body->GetType() == type) return;
    b.body->SetType(type);
    ApplyMass(b);
    // SetType drops the body's contacts. They are found again before the next step, so that a
    // pair that still touches is touching again within it instead of reporting an exit and a new
    // enter; once for all the bodies switched meanwhile, so that a level switching hundreds of
    // blocks at once does not drop and remake their contacts body by body. Box2D takes contacts
    // from a free list, and that churn would leave them scattered in memory, which every later
    // step pays for while walking them.
    _pairsStale = true;
}

void PhysicsWorld::FindNewContacts() {
    // Box2D only hands out its contact manager as const, though finding contacts outside a
    // step is what it does itself after adding a fixture.
    const_cast<b2ContactManager&>(_world.GetContactManager()).FindNewContacts();
}

void PhysicsWorld::ApplyMass(PhysicsBody& b) {
    Rigidbody* rb = b.rigidbody;
    if (!rb || rb->_mass <= 0 || b.body->GetType() != b2_dynamicBody) return;
    b2MassData data;
    b.body->GetMassData(&data);
    if (data.mass == rb->_mass) return;
    // Scaling every density alike scales the inertia about any point alike.
    if (data.mass > 0) data.I *= rb->_mass / data.mass;
    data.mass = rb->_mass;
    b.body->SetMassData(&data);
}

// ---- colliders ----

void PhysicsWorld::AddShape(Collider& collider) {
    if (collider._shape) return;
    auto record = std::make_unique<PhysicsShape>();
    PhysicsShape* s = record.get();
    s->collider = &collider;
    s->object = &collider.Owner();
    s->weak = &collider;
    s->order = _nextOrder++;
    collider._shape = s;
    _shapes.push_back(std::move(record));
    Attach(*s);
}

void PhysicsWorld::RemoveShape(Collider& collider) {
    PhysicsShape* s = collider._shape;
    if (!s) return;
    collider._shape = nullptr;
    Detach(*s);
    _contacts.Forget(*s);
    std::erase_if(_shapes, [s](const auto& owned) { return owned.get() == s; });
}

void PhysicsWorld::Attach(PhysicsShape& s) {
    Object& owner = s.collider->Owner();
    PhysicsBody* target = RigidbodyFor(owner);
    if (!target) {
        auto it = _staticBodies.find(&owner);
        if (it != _staticBodies.end()) {
            target = it->second;
        } else {
            b2BodyDef def;
            def.type = b2_staticBody;
            target = NewBody(owner, nullptr, def);
            _staticBodies.emplace(&owner, target);
        }
    }
    s.body = target;
    target->shapes.push_back(&s);
    MakeFixture(s);
}

void PhysicsWorld::Detach(PhysicsShape& s) {
    PhysicsBody* b = s.body;
    if (!b) return;
    if (s.fixture) b->body->DestroyFixture(s.fixture);  // ends its contacts
    s.fixture = nullptr;
    s.body = nullptr;
    std::erase(b->shapes, &s);
    if (!b->rigidbody && b->shapes.empty())
        DestroyBody(b);
    else
        ApplyMass(*b);
}

void PhysicsWorld::RebuildShape(PhysicsShape& s) {
    if (!s.body) return;
    if (s.fixture) s.body->body->DestroyFixture(s.fixture);
    s.fixture = nullptr;
    MakeFixture(s);
}

BodyFrame PhysicsWorld::FrameOf(const PhysicsShape& s) const {
    const Object& object = s.collider->Owner();
    const Object& bodyObject = *s.body->object;
    Vec2 base = bodyObject.Position();
    float rotation = bodyObject.Rotation();
    auto toBody = [&](Vec2 local) {
        return (object.TransformPoint(local) - base).Rotated(-rotation);
    };
    BodyFrame frame;
    frame.origin = toBody({0, 0});
    frame.ex = toBody({1, 0}) - frame.origin;
    frame.ey = toBody({0, 1}) - frame.origin;
    return frame;
}

void PhysicsWorld::MakeFixture(PhysicsShape& s) {
    Collider& c = *s.collider;
    s.frame = FrameOf(s);
    s.seenVersion = c.Owner().TransformVersion();
    _geometry.points.clear();
    _geometry.kind = ColliderGeometry::Kind::Polygon;
    _geometry.centre = {};
    _geometry.radius = 0;
    _geometry.loop = false;
    c.Describe(_geometry);

    const BuiltShape built = BuildShape(_geometry, s.frame);
    if (!built.Usable()) {
        if (!s.warned) {
            Log::Warning(c.Label() + " " + built.fault + ", so it has no shape");
            s.warned = true;
        }
        return;
    }
    if (built.hulled && !s.warned) {
        Log::Warning(c.Label() + " is not convex; its convex hull is used");
        s.warned = true;
    }
    _vertices.clear();
    for (Vec2 p : built.points) _vertices.push_back(ToB2(p));
    const int32 n = static_cast<int32>(_vertices.size());
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2ChainShape chain;
    b2FixtureDef def;
    switch (built.kind) {
        case ColliderGeometry::Kind::Circle:
            circle.m_p = ToB2(built.centre);
            circle.m_radius = built.radius;
            def.shape = &circle;
            break;
        case ColliderGeometry::Kind::Polygon:
            polygon.Set(_vertices.data(), n);
            def.shape = &polygon;
            break;
        case ColliderGeometry::Kind::Chain:
            if (built.loop)
                chain.CreateLoop(_vertices.data(), n);
            else
                chain.CreateChain(_vertices.data(), n, ToB2(built.before), ToB2(built.after));
            def.shape = &chain;
            break;
    }
    def.friction = c._friction;
    def.restitution = c._bounciness;
    def.density = c._density;
    def.isSensor = c._isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&s);
    s.fixture = s.body->body->CreateFixture(&def);
    ApplyMass(*s.body);
}

void PhysicsWorld::MaterialChanged(PhysicsShape& s) {
    if (!s.fixture) return;
    Collider& c = *s.collider;
    if (s.fixture->IsSensor() != c._isTrigger) {
        // A new fixture, so that the pair's contacts end as one kind and begin as the other.
        RebuildShape(s);
        return;
    }
    b2Fixture* f = s.fixture;
    f->SetFriction(c._friction);
    f->SetRestitution(c._bounciness);
    const float density = c._density;
    // Contacts mix their materials when they begin; existing ones take the new values now.
    for (b2ContactEdge* e = s.body->body->GetContactList(); e; e = e->next) {
        if (e->contact->GetFixtureA() != f && e->contact->GetFixtureB() != f) continue;
        e->contact->ResetFriction();
        e->contact->ResetRestitution();
    }
    if (f->GetDensity() != density) {
        f->SetDensity(density);
        s.body->body->ResetMassData();
        ApplyMass(*s.body);
    }
}

}  // namespace Engine
