/*
 * Keeps the settings of a body in fields and passes changes on to the Box2D body while there is
 * one. OnEnable asks the world's Physics system for the body, and OnDisable saves the velocities
 * before giving it up. Setters that take numbers go through Refused() first, so a bad value leaves
 * both field and body as they were. Without a body, settings are just stored, and forces, Sleep()
 * and WakeUp() do nothing.
 */
#include "engine/physics/rigidbody.hpp"

#include <cmath>

#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Engine {

NR_COMPONENT(Rigidbody);

namespace {

// Returns true when the caller must stop, and logs a warning naming the object in that case.
bool Refused(const Rigidbody& rb, bool usable, const char* what) {
    if (!usable) Log::Warning(rb.Label() + ": ignored " + what + " that is not a usable number");
    return !usable;
}

b2BodyType BodyTypeOf(BodyType type) {
    return type == BodyType::Static      ? b2_staticBody
           : type == BodyType::Kinematic ? b2_kinematicBody
                                         : b2_dynamicBody;
}

}  // namespace

void Rigidbody::Fields(FieldList& f) {
    const auto zeroOrMore = FieldRange::AtLeast(0);
    f("_bodyType", _type, FieldRange::Between(0, 2))("_mass", _mass, zeroOrMore)(
        "_gravityScale", _gravityScale)("_fixedRotation", _fixedRotation)("_keepAwake", _keepAwake)(
        "_linearDamping", _linearDamping, zeroOrMore)("_angularDamping", _angularDamping,
                                                      zeroOrMore);
}

void Rigidbody::OnEnable() {
    _physics = GetWorld().GetSystem<Physics>();
    if (!_physics) {
        Log::Error(Label() + ": the world has no Physics system, so it does not move");
        return;
    }
    _physics->Internal().AddBody(*this);
}

void Rigidbody::OnDisable() {
    // There is no body if the world had no Physics system; _physics is null then, so this check
    // also guards the call below.
    if (!_body) return;
    // Kept for the body made when it is enabled again.
    _velocity = Velocity();
    // Both getters read the live body only while it exists, so they must run before RemoveBody().
    _angularVelocity = AngularVelocity();
    _physics->Internal().RemoveBody(*this);
}

void Rigidbody::SetType(BodyType type) {
    // An enum class can hold a number outside its named values through a cast, and BodyTypeOf()
    // would turn such a number into a dynamic body.
    if (Refused(
            *this,
            type == BodyType::Static || type == BodyType::Kinematic || type == BodyType::Dynamic,
            "a body type"))
        return;
    _type = type;
    if (_body) _physics->Internal().SetBodyType(*_body, BodyTypeOf(type));
}

Vec2 Rigidbody::Velocity() const {
    if (!_body) return _velocity;
    b2Vec2 v = _body->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody::SetVelocity(Vec2 v) {
    if (Refused(*this, std::isfinite(v.x) && std::isfinite(v.y), "a velocity")) return;
    // With a body the field is left alone, since Velocity() reads the body and OnDisable refreshes
    // the field.
    if (_body)
        _body->body->SetLinearVelocity({v.x, v.y});
    else
        _velocity = v;
}

float Rigidbody::AngularVelocity() const {
    // Box2D works in radians: pi/2 radians/second on the body reads as 90 here.
    return _body ? _body->body->GetAngularVelocity() * kDegreesPerRadian : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
    if (Refused(*this, std::isfinite(degreesPerSecond), "an angular velocity")) return;
    if (_body)
        _body->body->SetAngularVelocity(degreesPerSecond * kRadiansPerDegree);
    else
        _angularVelocity = degreesPerSecond;
}

void Rigidbody::AddForce(Vec2 f) {
    if (Refused(*this, std::isfinite(f.x) && std::isfinite(f.y), "a force")) return;
    // The true wakes a sleeping body, which would otherwise not respond to the force.
    if (_body) _body->body->ApplyForceToCenter({f.x, f.y}, true);
}

float Rigidbody::Mass() const {
    return _body ? _body->body->GetMass() : _mass;
}

void Rigidbody::SetMass(float kilograms) {
    if (Refused(*this, std::isfinite(kilograms) && kilograms >= 0, "a mass")) return;
    _mass = kilograms;
    if (!_body) return;
    // Brings back the mass from the colliders before any set mass goes over it. Going from 5 to 0
    // kilograms would otherwise leave the body at 5, because ApplyMass() has nothing to apply at
    // 0.
    _body->body->ResetMassData();
    _physics->Internal().ApplyMass(*_body);
}

void Rigidbody::SetGravityScale(float scale) {
    if (Refused(*this, std::isfinite(scale), "a gravity scale")) return;
    _gravityScale = scale;
    if (_body) _body->body->SetGravityScale(scale);
}

void Rigidbody::SetFixedRotation(bool fixed) {
    _fixedRotation = fixed;
    if (!_body) return;
    // Box2D recomputes the mass from the fixtures when this flag changes, which drops a set mass,
    // so it is applied again afterwards.
    _body->body->SetFixedRotation(fixed);
    _physics->Internal().ApplyMass(*_body);
}

void Rigidbody::SetLinearDamping(float perSecond) {
    if (Refused(*this, std::isfinite(perSecond) && perSecond >= 0, "a linear damping")) return;
    _linearDamping = perSecond;
    if (_body) _body->body->SetLinearDamping(perSecond);
}

void Rigidbody::SetAngularDamping(float perSecond) {
    if (Refused(*this, std::isfinite(perSecond) && perSecond >= 0, "an angular damping")) return;
    _angularDamping = perSecond;
    if (_body) _body->body->SetAngularDamping(perSecond);
}

bool Rigidbody::IsAwake() const {
    return _body && _body->body->IsAwake();
}

void Rigidbody::Sleep() {
    // Box2D also zeroes the velocities and pending forces of a body put to sleep.
    if (_body) _body->body->SetAwake(false);
}

void Rigidbody::WakeUp() {
    if (_body) _body->body->SetAwake(true);
}

void Rigidbody::SetKeepAwake(bool keep) {
    _keepAwake = keep;
    // Disallowing sleep also wakes a body that is asleep now.
    if (_body) _body->body->SetSleepingAllowed(!keep);
}

}  // namespace Engine
