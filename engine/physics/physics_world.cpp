#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/diag/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_joint.hpp"
#include "engine/world/object.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

// Polygons smaller than this (square metres) are refused: Box2D cannot find their centre.
constexpr float kMinimumArea = 1e-5f;
constexpr float kMinimumRadius = 1e-3f;  // metres
// Consecutive chain points must be further apart than Box2D's slop; keep a margin.
constexpr float kChainWeld = 2 * b2_linearSlop;

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}

Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

bool Close(Vec2 a, Vec2 b) {
    float tolerance = 1e-5f * (1 + std::max(std::abs(a.x), std::abs(a.y)));
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

// True while the object or one of its ancestors waits for destruction.
bool Doomed(const Object& object) {
    for (const Object* o = &object; o; o = o->Parent())
        if (o->IsDestroying()) return true;
    return false;
}

// Whether a component stays in the world once the hook running now is over. Asked while an
// object is being switched off, where ActiveInHierarchy of its children is not yet updated.
bool Staying(const Component& c) {
    if (!c.Enabled() || c.IsDestroying()) return false;
    for (const Object* o = &c.Owner(); o; o = o->Parent())
        if (!o->ActiveSelf() || o->IsDestroying()) return false;
    return true;
}

int DepthOf(const Object& object) {
    int depth = 0;
    for (const Object* o = object.Parent(); o; o = o->Parent()) ++depth;
    return depth;
}

PhysicsShape* ShapeOf(b2Fixture* fixture) {
    return reinterpret_cast<PhysicsShape*>(fixture->GetUserData().pointer);
}

PhysicsBody* BodyOf(b2Body* body) {
    return reinterpret_cast<PhysicsBody*>(body->GetUserData().pointer);
}

// Counter-clockwise convex hull (monotone chain); collinear points are dropped.
std::vector<Vec2> Hull(std::vector<Vec2> points) {
    std::sort(points.begin(), points.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    std::vector<Vec2> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 1] - hull[k - 2], points[i] - hull[k - 2]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 1] - hull[k - 2], points[i] - hull[k - 2]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

float SignedArea(const std::vector<Vec2>& points) {
    float twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        twice += Cross(points[i], points[(i + 1) % points.size()]);
    return twice / 2;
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

bool BodyFrame::Near(const BodyFrame& other) const {
    return Close(origin, other.origin) && Close(ex, other.ex) && Close(ey, other.ey);
}

PhysicsWorld::PhysicsWorld(Vec2 gravity) : _world(ToB2(gravity)) {
    _world.SetContactListener(this);
    _world.SetDestructionListener(this);
}

PhysicsWorld::~PhysicsWorld() {
    // The World destroys every object before its systems, so the records are gone by now.
    _world.SetContactListener(nullptr);
    _world.SetDestructionListener(nullptr);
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
        Log::Warning("physics body of '" + object.Name() +
                     "': its position or rotation is not finite; it starts at the origin");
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
    // SetType drops the body's contacts; find them again now so that a pair that still touches
    // is touching again within the next step instead of reporting an exit and a new enter.
    FindNewContacts();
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
    ForgetPairs(s);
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

    std::vector<Vec2> points;
    points.reserve(_geometry.points.size());
    for (Vec2 p : _geometry.points) points.push_back(s.frame.Apply(p));
    bool finite = std::all_of(points.begin(), points.end(), Finite);
    std::string fault;
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2ChainShape chain;
    b2FixtureDef def;

    switch (_geometry.kind) {
        case ColliderGeometry::Kind::Circle: {
            float scale = std::max(s.frame.ex.Length(), s.frame.ey.Length());
            circle.m_p = ToB2(s.frame.Apply(_geometry.centre));
            circle.m_radius = _geometry.radius * scale;
            if (!Finite(FromB2(circle.m_p)) || !std::isfinite(circle.m_radius) ||
                circle.m_radius < kMinimumRadius)
                fault = "has a radius of " + std::to_string(circle.m_radius) + " m";
            def.shape = &circle;
            break;
        }
        case ColliderGeometry::Kind::Polygon: {
            if (!finite) {
                fault = "has points that are not finite numbers";
                break;
            }
            // Weld as Box2D does, so that what passes here also passes there.
            std::vector<Vec2> welded;
            for (Vec2 p : points) {
                bool unique = std::none_of(welded.begin(), welded.end(), [p](Vec2 q) {
                    return (p - q).Dot(p - q) < 0.25f * b2_linearSlop * b2_linearSlop;
                });
                if (unique) welded.push_back(p);
            }
            std::vector<Vec2> hull = Hull(welded);
            if (hull.size() < 3 || SignedArea(hull) < kMinimumArea) {
                fault = "has corners that enclose no area";
                break;
            }
            if (hull.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) {
                fault = "has more than " + std::to_string(b2_maxPolygonVertices) + " corners";
                break;
            }
            if (hull.size() < welded.size() && !s.warned) {
                Log::Warning(c.Label() + " is not convex; its convex hull is used");
                s.warned = true;
            }
            _vertices.clear();
            for (Vec2 p : hull) _vertices.push_back(ToB2(p));
            polygon.Set(_vertices.data(), static_cast<int32>(_vertices.size()));
            def.shape = &polygon;
            break;
        }
        case ColliderGeometry::Kind::Chain: {
            if (!finite) {
                fault = "has points that are not finite numbers";
                break;
            }
            std::vector<Vec2> kept;
            for (Vec2 p : points)
                if (kept.empty() || (p - kept.back()).Length() > kChainWeld) kept.push_back(p);
            bool loop = _geometry.loop;
            while (loop && kept.size() > 1 && (kept.back() - kept.front()).Length() <= kChainWeld)
                kept.pop_back();
            if (kept.size() < (loop ? 3u : 2u)) {
                fault = loop ? "needs 3 distinct points for a loop" : "needs 2 distinct points";
                break;
            }
            // Box2D collides on the right of each edge; ours is solid on that side, so the
            // points go the other way round unless a mirroring scale turned them already.
            bool reverse = loop ? SignedArea(kept) < 0 : Cross(s.frame.ex, s.frame.ey) > 0;
            if (reverse) std::reverse(kept.begin(), kept.end());
            _vertices.clear();
            for (Vec2 p : kept) _vertices.push_back(ToB2(p));
            int32 n = static_cast<int32>(_vertices.size());
            if (loop) {
                chain.CreateLoop(_vertices.data(), n);
            } else {
                b2Vec2 before = _vertices[0] + (_vertices[0] - _vertices[1]);
                b2Vec2 after = _vertices[n - 1] + (_vertices[n - 1] - _vertices[n - 2]);
                chain.CreateChain(_vertices.data(), n, before, after);
            }
            def.shape = &chain;
            break;
        }
    }
    if (!fault.empty()) {
        if (!s.warned) {
            Log::Warning(c.Label() + " " + fault + ", so it has no shape");
            s.warned = true;
        }
        return;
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

// ---- joints ----

void PhysicsWorld::AddJoint(WheelJoint& component) {
    if (component._joint) return;
    auto record = std::make_unique<PhysicsJoint>();
    record->component = &component;
    component._joint = record.get();
    _joints.push_back(std::move(record));
    TryMakeJoint(*component._joint);
}

void PhysicsWorld::RemoveJoint(WheelJoint& component) {
    PhysicsJoint* j = component._joint;
    if (!j) return;
    component._joint = nullptr;
    if (j->joint) _world.DestroyJoint(j->joint);
    std::erase_if(_joints, [j](const auto& owned) { return owned.get() == j; });
}

void PhysicsWorld::RemakeJoint(PhysicsJoint& j) {
    if (j.joint) _world.DestroyJoint(j.joint);
    j.joint = nullptr;
    TryMakeJoint(j);
}

void PhysicsWorld::DestroyJointsOf(b2Body* body) {
    for (b2JointEdge* e = body->GetJointList(); e;) {
        b2Joint* joint = e->joint;
        e = e->next;
        if (auto* j = reinterpret_cast<PhysicsJoint*>(joint->GetUserData().pointer))
            j->joint = nullptr;
        _world.DestroyJoint(joint);
    }
}

bool PhysicsWorld::TryMakeJoint(PhysicsJoint& j) {
    WheelJoint& w = *j.component;
    PhysicsBody* a = RigidbodyFor(w.Owner());
    Rigidbody* wheel = w._connectedBody.Get();
    PhysicsBody* b = wheel ? wheel->_body : nullptr;
    if (!a || !b || a == b) return false;

    const Vec2 anchorOnWheel = Finite(w._anchor) ? w._anchor : Vec2{};
    Vec2 axis = Finite(w._axis) && w._axis.Length() > 1e-6f ? w._axis : Vec2{0, 1};

    // Placed from the objects rather than the bodies (a body moved by code this frame is not
    // synced yet), and kept in the space of body A's object, so that scaling or mirroring
    // that object carries the anchor and the axis along.
    const Object& objectA = *a->object;
    Vec2 anchor = wheel->Owner().TransformPoint(anchorOnWheel);
    Vec2 worldAxis = w.Owner().TransformPoint(axis) - w.Owner().TransformPoint({0, 0});
    if (!(worldAxis.Length() > 1e-6f)) worldAxis = Vec2{0, 1}.Rotated(w.Owner().Rotation());
    j.anchorInA = objectA.InverseTransformPoint(anchor);
    j.axisInA =
        objectA.InverseTransformPoint(anchor + worldAxis / worldAxis.Length()) - j.anchorInA;
    MakeJoint(j, *a, *b);
    return true;
}

PhysicsWorld::JointPlace PhysicsWorld::PlaceOf(const PhysicsJoint& j, const PhysicsBody& a,
                                               const PhysicsBody& b) const {
    const Object& objectA = *a.object;
    const Object& objectB = *b.object;
    Vec2 base = objectA.Position();
    float rotation = objectA.Rotation();
    Vec2 anchor = objectA.TransformPoint(j.anchorInA);
    Vec2 axis = (objectA.TransformPoint(j.anchorInA + j.axisInA) - anchor).Rotated(-rotation);
    JointPlace place;
    place.anchorA = (anchor - base).Rotated(-rotation);
    place.axisA = Finite(axis) && axis.Length() > 1e-6f ? axis / axis.Length() : Vec2{0, 1};
    place.anchorB = (objectB.TransformPoint(j.component->_anchor) - objectB.Position())
                        .Rotated(-objectB.Rotation());
    return place;
}

void PhysicsWorld::MakeJoint(PhysicsJoint& j, PhysicsBody& a, PhysicsBody& b) {
    const WheelJoint& w = *j.component;
    JointPlace place = PlaceOf(j, a, b);
    b2WheelJointDef def;
    def.bodyA = a.body;
    def.bodyB = b.body;
    def.localAnchorA = ToB2(place.anchorA);
    def.localAnchorB = ToB2(place.anchorB);
    def.localAxisA = ToB2(place.axisA);
    def.enableMotor = w._motorEnabled;
    def.motorSpeed = w._motorSpeed * kRadiansPerDegree;
    def.maxMotorTorque = w._maxMotorTorque;
    b2LinearStiffness(def.stiffness, def.damping, w._frequency, w._dampingRatio, a.body, b.body);
    def.collideConnected = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&j);
    j.joint = static_cast<b2WheelJoint*>(_world.CreateJoint(&def));
    j.seenA = a.object->TransformVersion();
    j.seenB = b.object->TransformVersion();
}

void PhysicsWorld::UpdateJoints() {
    for (auto& owned : _joints) {
        PhysicsJoint& j = *owned;
        if (!j.joint) {
            if (!TryMakeJoint(j) && !j.warned) {
                j.warned = true;
                const WheelJoint& w = *j.component;
                PhysicsBody* own = RigidbodyFor(w.Owner());
                const Rigidbody* wheel = w._connectedBody.Get();
                Log::Warning(w.Label() + " waits for " +
                             (!own                  ? "a Rigidbody on its object or above"
                              : !wheel              ? "a connected body"
                              : wheel->_body == own ? "a connected body other than its own"
                                                    : "its connected body to be enabled"));
            }
            continue;
        }
        // Mass-based spring: body types and masses may have changed since the last step.
        float stiffness, damping;
        b2LinearStiffness(stiffness, damping, j.component->_frequency, j.component->_dampingRatio,
                          j.joint->GetBodyA(), j.joint->GetBodyB());
        j.joint->SetStiffness(stiffness);
        j.joint->SetDamping(damping);
    }
}

void PhysicsWorld::SayGoodbye(b2Joint* joint) {
    if (auto* j = reinterpret_cast<PhysicsJoint*>(joint->GetUserData().pointer)) j->joint = nullptr;
}

void PhysicsWorld::SayGoodbye(b2Fixture* fixture) {
    if (PhysicsShape* s = ShapeOf(fixture)) s->fixture = nullptr;
}

// ---- the step ----

void PhysicsWorld::Step(float seconds) {
    SyncFromObjects();
    UpdateJoints();
    _world.Step(seconds, Physics::VelocityIterations, Physics::PositionIterations);
    WriteBack();
    CollectEvents();
    for (const Event& e : _exits) Deliver(e);
    for (const Event& e : _enters) Deliver(e);
    for (const Event& e : _stays) Deliver(e);
    _exits.clear();
    _enters.clear();
    _stays.clear();
}

void PhysicsWorld::SyncFromObjects() {
    for (auto& owned : _bodies) {
        PhysicsBody& b = *owned;
        const Object& o = *b.object;
        if (o.TransformVersion() == b.seenVersion) continue;
        b.seenVersion = o.TransformVersion();
        Vec2 position = o.Position();
        float rotation = o.Rotation();
        if (position == b.objectPosition && rotation == b.objectRotation) continue;
        if (!Finite(position) || !std::isfinite(rotation)) {
            if (!b.warned)
                Log::Warning("physics body of '" + o.Name() +
                             "': ignored a move to a position or rotation that is not finite");
            b.warned = true;
            continue;
        }
        // Keep the body's own values for what did not change, so no rounding creeps in.
        b2Vec2 p = position == b.objectPosition ? b.body->GetPosition() : ToB2(position);
        float angle =
            rotation == b.objectRotation ? b.body->GetAngle() : rotation * kRadiansPerDegree;
        b.body->SetTransform(p, angle);
        if (b.body->GetType() != b2_staticBody) b.body->SetAwake(true);
        b.objectPosition = position;
        b.objectRotation = rotation;
        b.bodyPosition = p;
        b.bodyAngle = angle;
    }
    for (auto& owned : _shapes) {
        PhysicsShape& s = *owned;
        if (!s.body) continue;
        std::uint64_t version = s.object->TransformVersion();
        if (version == s.seenVersion) continue;
        s.seenVersion = version;
        // Only a change of the shape relative to its body needs a new fixture (a scale, or a
        // part moved on its body); a body moved as a whole does not.
        if (!FrameOf(s).Near(s.frame)) RebuildShape(s);
    }
    // A joint follows a scale or mirror of its objects; not the wheel's travel on its spring,
    // which its anchor in body A's object space does not see.
    for (auto& owned : _joints) {
        PhysicsJoint& j = *owned;
        if (!j.joint) continue;
        PhysicsBody& a = *BodyOf(j.joint->GetBodyA());
        PhysicsBody& b = *BodyOf(j.joint->GetBodyB());
        if (a.object->TransformVersion() == j.seenA && b.object->TransformVersion() == j.seenB)
            continue;
        j.seenA = a.object->TransformVersion();
        j.seenB = b.object->TransformVersion();
        JointPlace place = PlaceOf(j, a, b);
        if (Close(place.anchorA, FromB2(j.joint->GetLocalAnchorA())) &&
            Close(place.anchorB, FromB2(j.joint->GetLocalAnchorB())) &&
            Close(place.axisA, FromB2(j.joint->GetLocalAxisA())))
            continue;
        _world.DestroyJoint(j.joint);
        MakeJoint(j, a, b);
    }
}

void PhysicsWorld::WriteObject(PhysicsBody& b) {
    Object& o = *b.object;
    b2Vec2 p = b.body->GetPosition();
    float angle = b.body->GetAngle();
    Vec2 position = FromB2(p);
    float rotation = angle * kDegreesPerRadian;
    o.SetPositionAndRotation(position, rotation);
    b.bodyPosition = p;
    b.bodyAngle = angle;
    if (o.Parent()) {
        // Through the parent's transform the values come back rounded; remember those.
        position = o.Position();
        rotation = o.Rotation();
    }
    b.objectPosition = position;
    b.objectRotation = rotation;
}

void PhysicsWorld::WriteBack() {
    if (_orderDirty) {
        for (PhysicsBody* b : _writeOrder) b->depth = DepthOf(*b->object);
        std::stable_sort(
            _writeOrder.begin(), _writeOrder.end(), [](const PhysicsBody* a, const PhysicsBody* b) {
                return a->depth != b->depth ? a->depth < b->depth : a->order < b->order;
            });
        _orderDirty = false;
    }
    // Parents first: writing a parent carries its children's objects along, and a child with a
    // body of its own is then put back where its body is, moving or not.
    for (PhysicsBody* b : _writeOrder) {
        const b2Body& body = *b->body;
        bool carried = b->object->TransformVersion() != b->seenVersion;
        bool moved = false;
        if (body.IsAwake() && body.GetType() != b2_staticBody) {
            const b2Vec2& p = body.GetPosition();
            moved = p.x != b->bodyPosition.x || p.y != b->bodyPosition.y ||
                    body.GetAngle() != b->bodyAngle;
        }
        if (moved || carried) WriteObject(*b);
        b->versionAfterWrite = b->object->TransformVersion();
    }
    // An object put under another since the order was sorted may have been carried after its
    // turn; give it its body's pose again, and sort before the next step.
    for (int pass = 0; pass < 8; ++pass) {
        bool again = false;
        for (PhysicsBody* b : _writeOrder) {
            if (b->object->TransformVersion() == b->versionAfterWrite) continue;
            WriteObject(*b);
            b->versionAfterWrite = b->object->TransformVersion();
            again = _orderDirty = true;
        }
        if (!again) break;
    }
    // What was written is no move by code.
    for (auto& b : _bodies) b->seenVersion = b->object->TransformVersion();
    for (auto& s : _shapes) s->seenVersion = s->object->TransformVersion();
    for (auto& j : _joints) {
        if (!j->joint) continue;
        j->seenA = BodyOf(j->joint->GetBodyA())->object->TransformVersion();
        j->seenB = BodyOf(j->joint->GetBodyB())->object->TransformVersion();
    }
}

// ---- contacts ----

PhysicsWorld::Pair* PhysicsWorld::FindPair(PhysicsShape* a, PhysicsShape* b, bool trigger,
                                           bool insert) {
    if (a->order > b->order) std::swap(a, b);
    auto less = [](const Pair& p, const std::tuple<std::uint64_t, std::uint64_t, bool>& key) {
        return std::tie(p.lo, p.hi, p.trigger) < key;
    };
    auto key = std::make_tuple(a->order, b->order, trigger);
    auto it = std::lower_bound(_pairs.begin(), _pairs.end(), key, less);
    if (it != _pairs.end() && it->lo == a->order && it->hi == b->order && it->trigger == trigger)
        return &*it;
    if (!insert) return nullptr;
    Pair pair;
    pair.lo = a->order;
    pair.hi = b->order;
    pair.trigger = trigger;
    pair.loShape = a;
    pair.hiShape = b;
    return &*_pairs.insert(it, pair);
}

void PhysicsWorld::ForgetPairs(const PhysicsShape* s) {
    std::erase_if(_pairs, [s](const Pair& p) { return p.loShape == s || p.hiShape == s; });
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    PhysicsShape* a = ShapeOf(fa);
    PhysicsShape* b = ShapeOf(fb);
    if (!a || !b) return;
    bool trigger = fa->IsSensor() || fb->IsSensor();
    Pair& p = *FindPair(a, b, trigger, true);
    ++p.touching;
    p.changed = true;
    if (trigger || p.reported || p.hasInfo) return;
    // Only a pair that is about to report an enter needs to know how it met.
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    int count = contact->GetManifold()->pointCount;
    b2Vec2 point = count == 2   ? 0.5f * (manifold.points[0] + manifold.points[1])
                   : count == 1 ? manifold.points[0]
                                : fa->GetBody()->GetWorldCenter();
    b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(point);
    b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(point);
    bool aIsLo = p.loShape == a;
    p.point = FromB2(point);
    p.normal = aIsLo ? FromB2(manifold.normal) : -FromB2(manifold.normal);
    p.velocity = aIsLo ? FromB2(vb - va) : FromB2(va - vb);
    p.hasInfo = true;
}

void PhysicsWorld::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    PhysicsShape* a = ShapeOf(fa);
    PhysicsShape* b = ShapeOf(fb);
    if (!a || !b) return;
    Pair* p = FindPair(a, b, fa->IsSensor() || fb->IsSensor(), false);
    if (!p) return;
    if (p->touching > 0) --p->touching;
    p->changed = true;
}

void PhysicsWorld::CollectEvents() {
    // The net change since the last delivery: contacts that end and begin again in between
    // (a ball rolling from one edge of a chain onto the next, a fixture remade) report nothing.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _pairs.size(); ++i) {
        Pair& p = _pairs[i];
        bool touching = p.touching > 0;
        if (p.changed) {
            if (touching && !p.reported) {
                EventKind kind = p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
                Event e{kind, p.loShape->weak, p.hiShape->weak, {}, {}, {}};
                if (p.hasInfo) {
                    e.point = p.point;
                    e.normal = p.normal;
                    e.velocity = p.velocity;
                }
                _enters.push_back(std::move(e));
            } else if (!touching && p.reported && p.trigger) {
                _exits.push_back(
                    {EventKind::TriggerExit, p.loShape->weak, p.hiShape->weak, {}, {}, {}});
            }
            p.changed = false;
            p.hasInfo = false;
            p.reported = touching;
        }
        if (!touching) continue;
        if (p.trigger)
            _stays.push_back(
                {EventKind::TriggerStay, p.loShape->weak, p.hiShape->weak, {}, {}, {}});
        if (kept != i) _pairs[kept] = p;
        ++kept;
    }
    _pairs.resize(kept);
}

bool PhysicsWorld::Live(const Weak<Collider>& weak) {
    const Collider* c = weak.Get();
    return c && !c->IsDestroying() && c->_shape && c->_shape->body && !Doomed(c->Owner());
}

void PhysicsWorld::Deliver(const Event& e) {
    DeliverSide(e, e.lo, e.hi, 1);
    DeliverSide(e, e.hi, e.lo, -1);
}

void PhysicsWorld::GatherListeners(Object& object, ListenerList& out) {
    // Every contact event of every step comes here, and a cross-cast walks the type's whole
    // hierarchy. Within a complete object of one type the listener part always sits at the same
    // distance from the component part, so the cast is made once per type and its offset kept.
    for (const auto& c : object.Components()) {
        Component* component = c.get();
        const std::type_info* type = &typeid(*component);
        auto known = _listenerTypes.find(type);
        if (known == _listenerTypes.end()) {
            ListenerType entry;
            if (auto* listener = dynamic_cast<ContactListener*>(component)) {
                entry.Listens = true;
                entry.Offset =
                    reinterpret_cast<char*>(listener) - reinterpret_cast<char*>(component);
            }
            known = _listenerTypes.emplace(type, entry).first;
        }
        if (!known->second.Listens) continue;
        auto* listener = reinterpret_cast<ContactListener*>(reinterpret_cast<char*>(component) +
                                                            known->second.Offset);
        out.emplace_back(Weak<Component>(component), listener);
    }
}

const std::shared_ptr<const ListenerList>& PhysicsWorld::ListenersOf(PhysicsShape& shape) {
    Object& own = *shape.object;
    const Object* bodyObject = shape.body->object;
    std::uint64_t version = own.GetWorld().ComponentsVersion();
    if (shape.listeners && shape.listenersVersion == version && shape.listenersBody == bodyObject)
        return shape.listeners;
    auto list = std::make_shared<ListenerList>();
    GatherListeners(own, *list);
    if (bodyObject != &own) GatherListeners(*const_cast<Object*>(bodyObject), *list);
    shape.listeners = std::move(list);
    shape.listenersVersion = version;
    shape.listenersBody = bodyObject;
    return shape.listeners;
}

void PhysicsWorld::DeliverSide(const Event& e, const Weak<Collider>& self,
                               const Weak<Collider>& other, float sign) {
    auto live = [&] { return Live(self) && Live(other); };
    if (!live()) return;
    Collider& mine = *self.Get();
    Collider& theirs = *other.Get();
    // Kept alive here: a callback may remove the shape and its list with it.
    std::shared_ptr<const ListenerList> listeners = ListenersOf(*mine._shape);
    if (listeners->empty()) return;  // most sides: ground, walls, plain blocks
    Contact contact;
    contact.ThisCollider = self;
    contact.OtherCollider = other;
    contact.Other = &theirs.Owner();
    contact.OtherRigidbody = theirs._shape->body->rigidbody;
    if (e.kind == EventKind::CollisionEnter) {
        contact.Point = e.point;
        contact.Normal = e.normal * sign;
        contact.RelativeVelocity = e.velocity * sign;
    }
    for (const auto& [weak, part] : *listeners) {
        if (!live()) return;
        Component* c = weak.Get();
        if (!c || c->IsDestroying() || !c->IsActiveAndEnabled()) continue;
        ContactListener& listener = *part;
        const char* hook = "OnTriggerStay";
        try {
            switch (e.kind) {
                case EventKind::TriggerExit:
                    hook = "OnTriggerExit";
                    listener.OnTriggerExit(contact);
                    break;
                case EventKind::TriggerEnter:
                    hook = "OnTriggerEnter";
                    listener.OnTriggerEnter(contact);
                    break;
                case EventKind::CollisionEnter:
                    hook = "OnCollisionEnter";
                    listener.OnCollisionEnter(contact);
                    break;
                case EventKind::TriggerStay:
                    listener.OnTriggerStay(contact);
                    break;
            }
        } catch (const std::exception& ex) {
            Log::Exception(std::string(hook) + " of " + c->Label() + " failed: " + ex.what());
        } catch (...) {
            Log::Exception(std::string(hook) + " of " + c->Label() + " failed");
        }
    }
}

// ---- objects going away ----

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

// ---- queries ----

Collider* PhysicsWorld::OverlapPoint(Vec2 point, bool includeTriggers) {
    if (!Finite(point)) return nullptr;
    SyncFromObjects();
    struct Query : b2QueryCallback {
        b2Vec2 point;
        bool triggers;
        PhysicsShape* best = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            PhysicsShape* s = ShapeOf(f);
            if (s && (triggers || !f->IsSensor()) && (!best || s->order > best->order) &&
                f->TestPoint(point))
                best = s;
            return true;
        }
    } query;
    query.point = ToB2(point);
    query.triggers = includeTriggers;
    b2AABB box;
    box.lowerBound = query.point - b2Vec2(1e-3f, 1e-3f);
    box.upperBound = query.point + b2Vec2(1e-3f, 1e-3f);
    _world.QueryAABB(&query, box);
    return query.best ? query.best->collider : nullptr;
}

std::vector<Rigidbody*> PhysicsWorld::OverlapCircle(Vec2 centre, float radius,
                                                    bool includeTriggers) {
    if (!Finite(centre) || !std::isfinite(radius) || radius <= 0) return {};
    SyncFromObjects();
    struct Query : b2QueryCallback {
        b2CircleShape circle;
        b2Transform at;
        bool triggers;
        std::vector<PhysicsBody*> found;
        bool ReportFixture(b2Fixture* f) override {
            PhysicsShape* s = ShapeOf(f);
            if (!s || !s->body || !s->body->rigidbody || (!triggers && f->IsSensor())) return true;
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                if (b2TestOverlap(&circle, 0, f->GetShape(), child, at,
                                  f->GetBody()->GetTransform())) {
                    found.push_back(s->body);
                    break;
                }
            }
            return true;
        }
    } query;
    query.circle.m_radius = radius;
    query.at.Set(ToB2(centre), 0);
    query.triggers = includeTriggers;
    b2AABB box;
    box.lowerBound = ToB2(centre - Vec2{radius, radius});
    box.upperBound = ToB2(centre + Vec2{radius, radius});
    _world.QueryAABB(&query, box);
    std::sort(query.found.begin(), query.found.end(),
              [](const PhysicsBody* a, const PhysicsBody* b) { return a->order < b->order; });
    query.found.erase(std::unique(query.found.begin(), query.found.end()), query.found.end());
    std::vector<Rigidbody*> out;
    for (PhysicsBody* b : query.found) out.push_back(b->rigidbody);
    return out;
}

bool PhysicsWorld::Raycast(Vec2 from, Vec2 to, bool includeTriggers, Collider*& collider,
                           Vec2& point, Vec2& normal, float& fraction) {
    if (!Finite(from) || !Finite(to) || (to - from).Length() < 1e-6f) return false;
    SyncFromObjects();
    struct Ray : b2RayCastCallback {
        bool triggers;
        PhysicsShape* hit = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float at) override {
            PhysicsShape* s = ShapeOf(f);
            if (!s || (!triggers && f->IsSensor())) return -1;  // look past it
            hit = s;
            point = p;
            normal = n;
            fraction = at;
            return at;  // only nearer hits from now on
        }
    } ray;
    ray.triggers = includeTriggers;
    _world.RayCast(&ray, ToB2(from), ToB2(to));
    if (!ray.hit) return false;
    collider = ray.hit->collider;
    point = FromB2(ray.point);
    normal = FromB2(ray.normal);
    fraction = ray.fraction;
    return true;
}

}  // namespace Engine
