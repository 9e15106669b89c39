/*
 * Holds the material values and offset that the shape classes share, and keeps the physics world's
 * shape in step with them. Enabling finds the Physics system and registers the collider. Setters
 * store the value first and then notify the physics world, because the notification carries no
 * value; without a shape they only store.
 */
#include "engine/physics/collider.hpp"

#include <cmath>

#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/world/world.hpp"

namespace Engine {

namespace {

// True tells the setter to drop the value: NaN, infinities and negatives are logged and the old
// value stays, while 0 passes.
bool Refused(const Collider& c, float value, const char* what) {
    bool usable = std::isfinite(value) && value >= 0;
    if (!usable)
        Log::Warning(c.Label() + ": ignored " + what + " " + std::to_string(value) +
                     ", which is not a number of zero or more");
    return !usable;
}

}  // namespace

void Collider::Fields(FieldList& f) {
    const auto zeroOrMore = FieldRange::AtLeast(0);
    f("_isTrigger", _isTrigger)("_friction", _friction, zeroOrMore)(
        "_bounciness", _bounciness, zeroOrMore)("_density", _density, zeroOrMore)("_offset",
                                                                                  _offset);
}

void Collider::OnEnable() {
    _physics = GetWorld().GetSystem<Physics>();
    if (!_physics) {
        Log::Error(Label() + ": the world has no Physics system, so it has no shape");
        return;
    }
    _physics->Internal().AddShape(*this);
}

void Collider::OnDisable() {
    // A collider enabled without a Physics system never got a shape, and its _physics is null
    // here.
    if (_shape) _physics->Internal().RemoveShape(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    return _shape && _shape->body ? _shape->body->rigidbody : nullptr;
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == _isTrigger) return;
    _isTrigger = trigger;
    MaterialChanged();
}

void Collider::SetFriction(float friction) {
    if (Refused(*this, friction, "a friction")) return;
    _friction = friction;
    MaterialChanged();
}

void Collider::SetBounciness(float bounciness) {
    if (Refused(*this, bounciness, "a bounciness")) return;
    _bounciness = bounciness;
    MaterialChanged();
}

void Collider::SetDensity(float density) {
    if (Refused(*this, density, "a density")) return;
    _density = density;
    MaterialChanged();
}

void Collider::SetOffset(Vec2 offset) {
    _offset = offset;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // Testing _shape covers _physics too, as OnEnable registers the collider only after finding
    // the system.
    if (_shape) _physics->Internal().RebuildShape(*_shape);
}

void Collider::MaterialChanged() {
    if (_shape) _physics->Internal().MaterialChanged(*_shape);
}

}  // namespace Engine
