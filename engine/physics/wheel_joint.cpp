/*
 * Holds the settings of a wheel joint and keeps the Box2D joint in step with them. OnEnable
 * registers the component with the Physics system, and OnDisable takes it out again. A new wheel,
 * anchor or axis remakes the joint, while motor changes go straight to a live one and spring
 * changes are just stored.
 */
#include "engine/physics/wheel_joint.hpp"

#include <cmath>

#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Engine {

NR_COMPONENT(WheelJoint);

namespace {

// Infinity and NaN are refused whatever negativeAllowed says.
bool Refused(const WheelJoint& j, float value, bool negativeAllowed, const char* what) {
    bool usable = std::isfinite(value) && (negativeAllowed || value >= 0);
    if (!usable) Log::Warning(j.Label() + ": ignored " + what + " " + std::to_string(value));
    return !usable;
}

}  // namespace

void WheelJoint::Fields(FieldList& f) {
    f("_connectedBody", _connectedBody)("_anchor", _anchor)("_axis", _axis)(
        "_frequency", _frequency, FieldRange::AtLeast(0))(
        "_dampingRatio", _dampingRatio, FieldRange::AtLeast(0))("_motorEnabled", _motorEnabled)(
        "_motorSpeed", _motorSpeed)("_maxMotorTorque", _maxMotorTorque, FieldRange::AtLeast(0));
}

void WheelJoint::OnEnable() {
    _physics = GetWorld().GetSystem<Physics>();
    if (!_physics) {
        Log::Error(Label() + ": the world has no Physics system, so it holds nothing");
        return;
    }
    _physics->Internal().AddJoint(*this);
}

void WheelJoint::OnDisable() {
    // _joint stays null when no Physics system was found, so this check also keeps _physics from
    // being used while null.
    if (_joint) _physics->Internal().RemoveJoint(*this);
}

void WheelJoint::Remake() {
    if (_joint) _physics->Internal().RemakeJoint(*_joint);
}

void WheelJoint::SetConnectedBody(Rigidbody* wheel) {
    // Stored before Remake(), which hands over only the record, so the new value has to be in
    // place by then.
    _connectedBody = wheel;
    Remake();
}

void WheelJoint::SetAnchor(Vec2 anchor) {
    _anchor = anchor;
    Remake();
}

void WheelJoint::SetAxis(Vec2 axis) {
    _axis = axis;
    Remake();
}

void WheelJoint::SetFrequency(float hertz) {
    if (!Refused(*this, hertz, false, "a frequency"))
        _frequency = hertz;  // used from the next step
}

void WheelJoint::SetDampingRatio(float ratio) {
    if (!Refused(*this, ratio, false, "a damping ratio")) _dampingRatio = ratio;
}

void WheelJoint::SetMotorEnabled(bool enabled) {
    _motorEnabled = enabled;
    // The record can exist without a Box2D joint: both bodies are needed to make one, and Box2D
    // may destroy it along with a body. The field keeps the setting meanwhile.
    if (_joint && _joint->joint) _joint->joint->EnableMotor(enabled);
}

void WheelJoint::SetMotorSpeed(float degreesPerSecond) {
    // Negative speeds are allowed, as they turn the wheel clockwise.
    if (Refused(*this, degreesPerSecond, true, "a motor speed")) return;
    _motorSpeed = degreesPerSecond;
    // Box2D takes radians: 180 degrees/second is passed on as about 3.14.
    if (_joint && _joint->joint) _joint->joint->SetMotorSpeed(degreesPerSecond * kRadiansPerDegree);
}

void WheelJoint::SetMaxMotorTorque(float newtonMetres) {
    if (Refused(*this, newtonMetres, false, "a maximum motor torque")) return;
    _maxMotorTorque = newtonMetres;
    if (_joint && _joint->joint) _joint->joint->SetMaxMotorTorque(newtonMetres);
}

float WheelJoint::WheelSpeed() const {
    return _joint && _joint->joint ? _joint->joint->GetJointAngularSpeed() * kDegreesPerRadian : 0;
}

}  // namespace Engine
