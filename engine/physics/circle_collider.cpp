/*
 * Describes a circle by centre and radius alone, leaving the geometry's points untouched.
 */
#include "engine/physics/circle_collider.hpp"

#include "engine/data/fields.hpp"
#include "engine/physics/collider_geometry.hpp"
#include "engine/world/component_registry.hpp"

namespace Engine {

NR_COMPONENT(CircleCollider);

void CircleCollider::Fields(FieldList& f) {
    Collider::Fields(f);
    f("_radius", _radius);
}

void CircleCollider::SetRadius(float radius) {
    _radius = radius;
    // While the collider is disabled there is no shape, so the radius is only stored.
    ShapeChanged();
}

void CircleCollider::Describe(ColliderGeometry& out) const {
    out.kind = ColliderGeometry::Kind::Circle;
    out.centre = Offset();
    out.radius = _radius;
}

}  // namespace Engine
