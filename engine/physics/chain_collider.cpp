/*
 * Supplies a line of points as collider geometry, remaking the live shape when the points or the
 * loop flag change.
 */
#include "engine/physics/chain_collider.hpp"

#include "engine/data/fields.hpp"
#include "engine/physics/collider_geometry.hpp"
#include "engine/world/component_registry.hpp"

namespace Engine {

NR_COMPONENT(ChainCollider);

void ChainCollider::Fields(FieldList& f) {
    Collider::Fields(f);
    f("_points", _points)("_loop", _loop);
}

void ChainCollider::SetPoints(std::vector<Vec2> points) {
    _points = std::move(points);
    ShapeChanged();
}

void ChainCollider::SetLoop(bool loop) {
    _loop = loop;
    ShapeChanged();
}

void ChainCollider::Describe(ColliderGeometry& out) const {
    out.kind = ColliderGeometry::Kind::Chain;
    out.loop = _loop;
    // Appends, so `out` must arrive without points. Offset {0, 2} turns the default ends into (-1,
    // 2) and (1, 2).
    for (Vec2 p : _points) out.points.push_back(p + Offset());
}

}  // namespace Engine
