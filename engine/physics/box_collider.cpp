/*
 * Turns a width and height into polygon corners; a size change remakes the live shape.
 */
#include "engine/physics/box_collider.hpp"

#include "engine/data/fields.hpp"
#include "engine/physics/collider_geometry.hpp"
#include "engine/world/component_registry.hpp"

namespace Engine {

NR_COMPONENT(BoxCollider);

void BoxCollider::Fields(FieldList& f) {
    Collider::Fields(f);
    f("_size", _size);
}

void BoxCollider::SetSize(Vec2 size) {
    _size = size;
    ShapeChanged();
}

void BoxCollider::Describe(ColliderGeometry& out) const {
    Vec2 half = _size * 0.5f;
    Vec2 c = Offset();
    out.kind = ColliderGeometry::Kind::Polygon;
    // Counter-clockwise from bottom left: size {2, 1} at offset {1, 0} gives (0, -0.5), (2, -0.5),
    // (2, 0.5), (0, 0.5).
    out.points = {c + Vec2{-half.x, -half.y}, c + Vec2{half.x, -half.y}, c + half,
                  c + Vec2{-half.x, half.y}};
}

}  // namespace Engine
