// A convex polygon of 3 to 8 corners: slopes and wedges. Points that do not make a usable
// convex shape (too few, too many, all on a line, not finite) leave the collider without a
// shape and log why; a concave outline is replaced by its convex hull, with a warning.
#pragma once

#include <vector>

#include "engine/physics/collider.hpp"

namespace Engine {

class PolygonCollider : public Collider {
public:
    const std::vector<Vec2>& Points() const { return _points; }  // metres, around the offset
    void SetPoints(std::vector<Vec2> metres);

    void Fields(FieldList& f) override;

protected:
    void Describe(ColliderGeometry& out) const override;

private:
    std::vector<Vec2> _points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
};

}  // namespace Engine
