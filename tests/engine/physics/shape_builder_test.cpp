// Shapes built from colliders' geometry without a world: the body frame applied, what is
// welded, hulled, turned round or refused, and with which reason.
#include "engine/physics/shape_builder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Engine {
namespace {

using Kind = ColliderGeometry::Kind;

ColliderGeometry Polygon(std::vector<Vec2> points) {
    ColliderGeometry g;
    g.kind = Kind::Polygon;
    g.points = std::move(points);
    return g;
}

ColliderGeometry Chain(std::vector<Vec2> points, bool loop) {
    ColliderGeometry g;
    g.kind = Kind::Chain;
    g.points = std::move(points);
    g.loop = loop;
    return g;
}

ColliderGeometry Circle(Vec2 centre, float radius) {
    ColliderGeometry g;
    g.kind = Kind::Circle;
    g.centre = centre;
    g.radius = radius;
    return g;
}

// A point p of the object lands at origin + ex * p.x + ey * p.y on the body, so the lengths of ex
// and ey carry the scale and their directions the turn or the mirroring.
BodyFrame Frame(Vec2 origin, Vec2 ex, Vec2 ey) {
    BodyFrame f;
    f.origin = origin;
    f.ex = ex;
    f.ey = ey;
    return f;
}

// Relies on the defaults of BodyFrame leaving points where they are; the cases that use it expect
// coordinates unchanged.
const BodyFrame kIdentity;

// Corners spaced evenly on the unit circle, starting at (1, 0). Such an outline is convex, so none
// of its corners can be dropped as lying inside.
std::vector<Vec2> Regular(int corners) {
    std::vector<Vec2> points;
    for (int i = 0; i < corners; ++i)
        points.push_back(
            Vec2{1, 0}.Rotated(360.0f / static_cast<float>(corners) * static_cast<float>(i)));
    return points;
}

void ExpectPoints(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
    // Stops this helper before the loop can read past the end of `got`. The caller carries on.
    ASSERT_EQ(got.size(), want.size());
    // Points are compared by index, so a right outline that starts at another corner or runs the
    // other way fails.
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-5f) << "point " << i;
    }
}

TEST(ShapeBuilder, RefusesWhatBox2DCannotUseAndSaysWhy) {
    struct Case {
        const char* what;
        ColliderGeometry geometry;
        BodyFrame frame;
        const char* fault;  // empty: usable
    };
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // The flattened square and the circle scaled to nothing are sound until their frame is
    // applied, so the checks have to look at the points and radius on the body, not at those of
    // the collider.
    for (const Case& c : {
             Case{"a square", Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), kIdentity, ""},
             Case{"two corners", Polygon({{0, 0}, {1, 0}}), kIdentity,
                  "has corners that enclose no area"},
             Case{"corners on a line", Polygon({{0, 0}, {1, 1}, {2, 2}}), kIdentity,
                  "has corners that enclose no area"},
             Case{"corners closer than the slop", Polygon({{0, 0}, {0.001f, 0}, {0, 0.001f}}),
                  kIdentity, "has corners that enclose no area"},
             Case{"a square scaled flat", Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
                  Frame({}, {0, 0}, {0, 1}), "has corners that enclose no area"},
             Case{"eight corners", Polygon(Regular(8)), kIdentity, ""},
             Case{"nine corners", Polygon(Regular(9)), kIdentity, "has more than 8 corners"},
             Case{"nine corners, one inside", Polygon([] {
                      // The ninth point is the centre, which the hull leaves out: the limit of 8
                      // counts the corners that remain, not those given.
                      auto p = Regular(8);
                      p.push_back({0, 0});
                      return p;
                  }()),
                  kIdentity, ""},
             Case{"a corner not a number", Polygon({{0, 0}, {1, 0}, {nan, 1}}), kIdentity,
                  "has points that are not finite numbers"},
             Case{"a frame that is not finite", Polygon({{0, 0}, {1, 0}, {1, 1}}),
                  Frame({inf, 0}, {1, 0}, {0, 1}), "has points that are not finite numbers"},
             Case{"a circle", Circle({0, 0}, 0.5f), kIdentity, ""},
             Case{"a zero radius", Circle({0, 0}, 0), kIdentity, "has a radius of 0.000000 m"},
             Case{"a negative radius", Circle({0, 0}, -1), kIdentity,
                  "has a radius of -1.000000 m"},
             Case{"a radius scaled to nothing", Circle({0, 0}, 1), Frame({}, {0, 0}, {0, 0}),
                  "has a radius of 0.000000 m"},
             Case{"a centre not a number", Circle({nan, 0}, 1), kIdentity,
                  "has a centre that is not a finite number"},
             Case{"a chain", Chain({{0, 0}, {1, 0}}, false), kIdentity, ""},
             Case{"a chain of one point", Chain({{0, 0}}, false), kIdentity,
                  "needs 2 distinct points"},
             Case{"a chain of one point twice", Chain({{0, 0}, {0.005f, 0}}, false), kIdentity,
                  "needs 2 distinct points"},
             Case{"a loop of two points", Chain({{0, 0}, {1, 0}, {0, 0}}, true), kIdentity,
                  "needs 3 distinct points for a loop"},
             Case{"a chain point not a number", Chain({{0, 0}, {nan, 0}}, false), kIdentity,
                  "has points that are not finite numbers"},
         }) {
        SCOPED_TRACE(c.what);
        BuiltShape built = BuildShape(c.geometry, c.frame);
        // The whole text is compared, down to the six decimals in which a radius is printed.
        EXPECT_EQ(built.fault, c.fault);
        // An empty fault and a usable shape must go together, so callers may test either.
        EXPECT_EQ(built.Usable(), *c.fault == '\0');
    }
}

TEST(ShapeBuilder, PlacesTheShapeInTheBodysFrame) {
    // Turned a quarter, doubled along the object's x, one metre up on the body.
    const BodyFrame frame = Frame({0, 1}, {0, 2}, {-1, 0});
    // The corners land, in order, on (0, 1), (0, 3), (-1, 3) and (-1, 1), for example (1, 1) on
    // (0, 1) + (0, 2) + (-1, 0).
    BuiltShape box = BuildShape(Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), frame);
    ASSERT_TRUE(box.Usable()) << box.fault;
    // Turning and stretching leave a convex outline convex, so no corner is lost to the hull.
    EXPECT_FALSE(box.hulled);
    // Counter-clockwise from the lowest-left corner, whatever order they came in.
    ExpectPoints(box.points, {{-1, 1}, {0, 1}, {0, 3}, {-1, 3}});

    // A circle takes the larger of the two scales.
    BuiltShape ball = BuildShape(Circle({1, 0}, 0.5f), frame);
    // The centre (1, 0) lands on (0, 1) + (0, 2) = (0, 3). The radius is 0.5 times 2, the longer
    // of the two axes, since a Box2D circle cannot be stretched to an ellipse.
    ASSERT_TRUE(ball.Usable()) << ball.fault;
    EXPECT_NEAR(ball.centre.x, 0, 1e-6f);
    EXPECT_NEAR(ball.centre.y, 3, 1e-6f);
    EXPECT_FLOAT_EQ(ball.radius, 1);
}

TEST(ShapeBuilder, WeldsNearCornersAndHullsAConcaveOutline) {
    // Two corners lie a millimetre apart and become one, which leaves a triangle.
    BuiltShape welded = BuildShape(Polygon({{0, 0}, {1, 0}, {1.001f, 0}, {1, 1}}), kIdentity);
    ASSERT_TRUE(welded.Usable()) << welded.fault;
    EXPECT_EQ(welded.points.size(), 3u);
    EXPECT_FALSE(welded.hulled) << "a corner welded to its neighbour is no dent";

    // The corner (1, 0.2) cuts into the right side between (2, 0) and (2, 2). The hull drops it
    // and fills the dent, and `hulled` reports that the shape differs from the outline given.
    BuiltShape arrow = BuildShape(Polygon({{0, 0}, {2, 0}, {1, 0.2f}, {2, 2}, {0, 2}}), kIdentity);
    ASSERT_TRUE(arrow.Usable()) << arrow.fault;
    EXPECT_TRUE(arrow.hulled);
    ExpectPoints(arrow.points, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
}

// Box2D's chains collide on one side only, to the right of their direction. Running from (1, 0) to
// (-1, 0) that side is up, so ground drawn left to right has to be reversed. Loops must come out
// counter-clockwise, which puts their right side outside.
TEST(ShapeBuilder, TurnsChainsSoTheirSolidSideIsBox2DsRight) {
    struct Case {
        const char* what;
        ColliderGeometry geometry;
        BodyFrame frame;
        std::vector<Vec2> points;
    };
    // Flips x. Mirroring already turns a left-to-right chain round, so reversing it once more
    // would make the ground collide from below.
    const BodyFrame mirrored = Frame({}, {-1, 0}, {0, 1});
    // In the last two cases (0.001, 0) merges with the loop's first point and (0.009, 0) with its
    // neighbour, both under 0.01 m away, while (1.02, 0) is 0.02 m from the point before it and
    // stays.
    for (const Case& c : {
             Case{"left to right", Chain({{-1, 0}, {1, 0}}, false), kIdentity, {{1, 0}, {-1, 0}}},
             Case{"left to right, mirrored",
                  Chain({{-1, 0}, {1, 0}}, false),
                  mirrored,
                  {{1, 0}, {-1, 0}}},
             Case{"right to left", Chain({{1, 0}, {-1, 0}}, false), kIdentity, {{-1, 0}, {1, 0}}},
             Case{"a loop counter-clockwise",
                  Chain({{0, 0}, {1, 0}, {1, 1}}, true),
                  kIdentity,
                  {{0, 0}, {1, 0}, {1, 1}}},
             Case{"a loop clockwise",
                  Chain({{1, 1}, {1, 0}, {0, 0}}, true),
                  kIdentity,
                  {{0, 0}, {1, 0}, {1, 1}}},
             Case{"a loop closed by its first point again",
                  Chain({{0, 0}, {1, 0}, {1, 1}, {0.001f, 0}}, true),
                  kIdentity,
                  {{0, 0}, {1, 0}, {1, 1}}},
             Case{"points closer than twice the slop",
                  Chain({{0, 0}, {0.009f, 0}, {1, 0}, {1.02f, 0}}, false),
                  kIdentity,
                  {{1.02f, 0}, {1, 0}, {0, 0}}},
         }) {
        SCOPED_TRACE(c.what);
        BuiltShape built = BuildShape(c.geometry, c.frame);
        ASSERT_TRUE(built.Usable()) << built.fault;
        // Merging the closing point must not turn a loop into an open chain.
        EXPECT_EQ(built.loop, c.geometry.loop);
        ExpectPoints(built.points, c.points);
    }
}

// Box2D takes a ghost point beyond each end of an open chain, to judge contacts at the end as if
// the line went on.
TEST(ShapeBuilder, AnOpenChainRunsStraightOnBeyondItsEnds) {
    // Each ghost mirrors the second point from an end through that end: 2 * (2, 1) - (1, 0) = (3,
    // 2) and 2 * (0, 0) - (1, 0) = (-1, 0).
    BuiltShape built = BuildShape(Chain({{0, 0}, {1, 0}, {2, 1}}, false), kIdentity);
    ASSERT_TRUE(built.Usable()) << built.fault;
    // Turned round: (2, 1) first, so the ghost before it continues from (1, 0) through it.
    ExpectPoints({built.before, built.after}, {{3, 2}, {-1, 0}});
}

}  // namespace
}  // namespace Engine
