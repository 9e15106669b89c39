/*
 * Supplies the corners of a convex polygon to the shape builder, each shifted by the collider's
 * offset, and reports a changed shape when new corners are set.
 */
#include "engine/physics/polygon_collider.hpp"

#include "engine/data/fields.hpp"
#include "engine/physics/collider_geometry.hpp"
#include "engine/world/component_registry.hpp"

namespace Engine {

NR_COMPONENT(PolygonCollider);

void PolygonCollider::Fields(FieldList& f) {
    Collider::Fields(f);
    f("_points", _points);
}

void PolygonCollider::SetPoints(std::vector<Vec2> points) {
    _points = std::move(points);
    ShapeChanged();
}

void PolygonCollider::Describe(ColliderGeometry& out) const {
    out.kind = ColliderGeometry::Kind::Polygon;
    // Corners are appended, so out.points must arrive empty.
    for (Vec2 p : _points) out.points.push_back(p + Offset());
}

}  // namespace Engine
