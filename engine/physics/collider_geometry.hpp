// A collider's shape as the collider itself describes it: in its object's own space, metres,
// offset applied. The physics world turns it into a Box2D shape (shape_builder.hpp).
#pragma once

#include <vector>

#include "engine/world/vec2.hpp"

namespace Engine {

struct ColliderGeometry {
    enum class Kind { Circle, Polygon, Chain };
    Kind kind = Kind::Polygon;
    std::vector<Vec2> points;  // polygon corners or chain points
    Vec2 centre;               // circle
    float radius = 0;          // circle
    bool loop = false;         // chain
};

}  // namespace Engine
