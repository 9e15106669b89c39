// A line through points, for terrain. It is solid on one side only: on the right when walking
// from the first point to the last, so ground given from left to right carries what lies on it.
// A loop joins the last point to the first and is solid inside, whichever way it winds.
// Chains have no mass and are meant for static ground.
#pragma once

#include <vector>

#include "engine/physics/collider.hpp"

namespace Engine {

class ChainCollider : public Collider {
public:
    const std::vector<Vec2>& Points() const { return _points; }  // metres, around the offset
    void SetPoints(std::vector<Vec2> metres);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);

    void Fields(FieldList& f) override;

protected:
    void Describe(ColliderGeometry& out) const override;

private:
    std::vector<Vec2> _points{{-1, 0}, {1, 0}};
    bool _loop = false;
};

}  // namespace Engine
