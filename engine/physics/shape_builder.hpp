// From a collider's geometry to the shape its body is given: placed in the body's frame, welded,
// made convex and wound as Box2D needs, or refused with the reason. Pure functions without
// Box2D types, so that every refusal and repair can be tested on its own.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/collider_geometry.hpp"
#include "engine/world/vec2.hpp"

namespace Engine {

// Box2D's limits on shapes (shape_builder.cpp checks them against its own constants).
constexpr int kMaxPolygonCorners = 8;
constexpr float kLinearSlop = 0.005f;  // metres, the distance below which points are one

// The affine map from a collider's object space into the frame of the body it is on.
struct BodyFrame {
    Vec2 origin;
    Vec2 ex{1, 0};
    Vec2 ey{0, 1};
    Vec2 Apply(Vec2 p) const { return origin + ex * p.x + ey * p.y; }
    bool Near(const BodyFrame& other) const;
};

// A shape ready for Box2D, in the body's frame (metres).
struct BuiltShape {
    ColliderGeometry::Kind kind = ColliderGeometry::Kind::Polygon;
    // Polygon: convex corners, counter-clockwise. Chain: distinct points in the order Box2D
    // collides on (solid on the right of each edge).
    std::vector<Vec2> points;
    Vec2 centre;          // circle
    float radius = 0;     // circle
    bool loop = false;    // chain
    Vec2 before, after;   // open chain: the ghost points beyond its ends, straight on
    bool hulled = false;  // a polygon that was not convex: its convex hull is used
    // Why the collider has no shape, as the end of a sentence ("has a radius of 0 m"); empty
    // when the shape is usable.
    std::string fault;

    bool Usable() const { return fault.empty(); }
};

BuiltShape BuildShape(const ColliderGeometry& geometry, const BodyFrame& frame);

inline bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Equal but for float rounding, relative to the size of the values.
bool NearlyEqual(Vec2 a, Vec2 b);

}  // namespace Engine
