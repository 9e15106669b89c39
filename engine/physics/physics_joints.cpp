// Wheel joints: made once both bodies exist, placed from where their objects are, and put back
// in place when a scale or mirror of those objects changes where the anchor or the axis sits.
#include "engine/diag/log.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_joint.hpp"
#include "engine/world/object.hpp"

namespace Engine {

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
        if (PhysicsJoint* j = JointOf(joint)) j->joint = nullptr;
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

void PhysicsWorld::SyncJoints() {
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
        if (NearlyEqual(place.anchorA, FromB2(j.joint->GetLocalAnchorA())) &&
            NearlyEqual(place.anchorB, FromB2(j.joint->GetLocalAnchorB())) &&
            NearlyEqual(place.axisA, FromB2(j.joint->GetLocalAxisA())))
            continue;
        _world.DestroyJoint(j.joint);
        MakeJoint(j, a, b);
    }
}

}  // namespace Engine
