/*
 * Turns collider geometry into a shape in the body's frame, ready for Box2D, or into a fault that
 * says why not. BuildShape() sends circles straight to BuildCircle(); for the rest it first maps
 * the points through the frame and checks that they are finite, then welds and winds them as a
 * polygon or a chain. Each builder fills in a BuiltShape, and after a fault its points stay empty.
 */
#include "engine/physics/shape_builder.hpp"

#include <box2d/box2d.h>

#include <algorithm>

namespace Engine {

// The header repeats these limits to stay free of Box2D types; a Box2D with other values stops the
// build here.
static_assert(kMaxPolygonCorners == b2_maxPolygonVertices);
static_assert(kLinearSlop == b2_linearSlop);

namespace {

// Polygons smaller than this (square metres) are refused: Box2D cannot find their centre.
constexpr float kMinimumArea = 1e-5f;
constexpr float kMinimumRadius = 1e-3f;  // metres
// Consecutive chain points must be further apart than Box2D's slop; keep a margin.
constexpr float kChainWeld = 2 * kLinearSlop;

// Positive when b points counter-clockwise from a: (1, 0) with (0, 1) gives 1.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Counter-clockwise convex hull (monotone chain); collinear points are dropped.
std::vector<Vec2> Hull(std::vector<Vec2> points) {
    // The chain needs its points from left to right, with ties broken by y.
    std::sort(points.begin(), points.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    // Each pass pushes a point at most once, so twice the count is always enough room.
    std::vector<Vec2> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 1] - hull[k - 2], points[i] - hull[k - 2]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The way back builds the upper side. The bound k + 1 keeps its pops from eating into the
    // finished lower side, whose last point is the start of this one.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 1] - hull[k - 2], points[i] - hull[k - 2]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The second pass ends on the first point again, so the last entry is a repeat: a unit square
    // reaches k = 5 and keeps 4 corners.
    hull.resize(k - 1);
    return hull;
}

// Shoelace formula, with the modulo closing the outline; positive for counter-clockwise points,
// negative for clockwise ones.
float SignedArea(const std::vector<Vec2>& points) {
    float twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        twice += Cross(points[i], points[(i + 1) % points.size()]);
    return twice / 2;
}

void BuildCircle(const ColliderGeometry& g, const BodyFrame& frame, BuiltShape& out) {
    // A circle cannot become an ellipse, so the longer axis decides: radius 0.5 under a scale of 2
    // by 1 becomes 1.
    float scale = std::max(frame.ex.Length(), frame.ey.Length());
    out.centre = frame.Apply(g.centre);
    out.radius = g.radius * scale;
    if (!Finite(out.centre))
        out.fault = "has a centre that is not a finite number";
    else if (!std::isfinite(out.radius) || out.radius < kMinimumRadius)
        out.fault = "has a radius of " + std::to_string(out.radius) + " m";
}

void BuildPolygon(const std::vector<Vec2>& points, BuiltShape& out) {
    // Weld as Box2D does, so that what passes here also passes there.
    std::vector<Vec2> welded;
    for (Vec2 p : points) {
        // Compares squared distances, so the limit is half the slop, 0.0025 m, and it is measured
        // against every corner kept so far.
        bool unique = std::none_of(welded.begin(), welded.end(), [p](Vec2 q) {
            return (p - q).Dot(p - q) < 0.25f * kLinearSlop * kLinearSlop;
        });
        if (unique) welded.push_back(p);
    }
    std::vector<Vec2> hull = Hull(welded);
    // Corners on one line leave a hull of two points, while a thin sliver has three or more and is
    // caught by its area.
    if (hull.size() < 3 || SignedArea(hull) < kMinimumArea) {
        out.fault = "has corners that enclose no area";
        return;
    }
    // Counted on the hull, so points inside it or along its edges do not use up the limit.
    if (hull.size() > static_cast<std::size_t>(kMaxPolygonCorners)) {
        out.fault = "has more than " + std::to_string(kMaxPolygonCorners) + " corners";
        return;
    }
    // Set when the hull left out any welded point, including one on a straight edge; corners
    // merged by the weld do not count. Compared before the move below empties hull.
    out.hulled = hull.size() < welded.size();
    out.points = std::move(hull);
}

void BuildChain(const std::vector<Vec2>& points, bool loop, const BodyFrame& frame,
                BuiltShape& out) {
    std::vector<Vec2> kept;
    // Only neighbours are welded, so a chain may come back to an earlier point.
    for (Vec2 p : points)
        if (kept.empty() || (p - kept.back()).Length() > kChainWeld) kept.push_back(p);
    // Box2D joins the last point of a loop to the first itself, so a repeated closing point has to
    // go.
    while (loop && kept.size() > 1 && (kept.back() - kept.front()).Length() <= kChainWeld)
        kept.pop_back();
    if (kept.size() < (loop ? 3u : 2u)) {
        out.fault = loop ? "needs 3 distinct points for a loop" : "needs 2 distinct points";
        return;
    }
    // Box2D collides on the right of each edge; ours is solid on that side, so the points go
    // the other way round unless a mirroring frame turned them already. A loop is solid inside.
    bool reverse = loop ? SignedArea(kept) < 0 : Cross(frame.ex, frame.ey) > 0;
    // An unmirrored frame has a cross product of 1 and reverses an open chain; one with ex = (-1,
    // 0) gives -1 and keeps the order.
    if (reverse) std::reverse(kept.begin(), kept.end());
    out.loop = loop;
    if (!loop) {
        // Taken after the reversal so that each ghost point extends the final end: a chain
        // starting (0, 0), (1, 0) gets (-1, 0) before it.
        const std::size_t n = kept.size();
        out.before = kept[0] + (kept[0] - kept[1]);
        out.after = kept[n - 1] + (kept[n - 1] - kept[n - 2]);
    }
    out.points = std::move(kept);
}

}  // namespace

bool NearlyEqual(Vec2 a, Vec2 b) {
    // The added 1 keeps a usable tolerance near zero; at 100 m it is about 0.001 m. A NaN never
    // compares as equal.
    float tolerance = 1e-5f * (1 + std::max(std::abs(a.x), std::abs(a.y)));
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

bool BodyFrame::Near(const BodyFrame& other) const {
    return NearlyEqual(origin, other.origin) && NearlyEqual(ex, other.ex) &&
           NearlyEqual(ey, other.ey);
}

BuiltShape BuildShape(const ColliderGeometry& geometry, const BodyFrame& frame) {
    BuiltShape out;
    out.kind = geometry.kind;
    if (geometry.kind == ColliderGeometry::Kind::Circle) {
        BuildCircle(geometry, frame, out);
        return out;
    }
    std::vector<Vec2> points;
    points.reserve(geometry.points.size());
    for (Vec2 p : geometry.points) points.push_back(frame.Apply(p));
    // Must come before the builders: a NaN would break the ordering that the hull's sort relies
    // on.
    if (!std::all_of(points.begin(), points.end(), Finite)) {
        out.fault = "has points that are not finite numbers";
        return out;
    }
    if (geometry.kind == ColliderGeometry::Kind::Polygon)
        BuildPolygon(points, out);
    else
        BuildChain(points, geometry.loop, frame, out);
    return out;
}

}  // namespace Engine
