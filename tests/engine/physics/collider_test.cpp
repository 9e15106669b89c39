// Collider shapes: where they are, which side of a chain is solid, scale, and shapes made of
// unusable values.
#include <gtest/gtest.h>

#include "engine/diag/log.hpp"
#include "physics_scene.hpp"

namespace Engine::PhysicsTest {
namespace {

// No frame runs in this test, so the point queries must see each new position, scale and size at
// once, without a physics step.
TEST(Colliders, ScaleAndOffsetPlaceTheShape) {
    Scene scene({0, 0});
    Object* box = scene.world.CreateObject("box");
    box->SetPosition({10, 0});
    box->SetLocalScale({2, 1});
    auto* collider = box->AddComponent<BoxCollider>();
    collider->SetSize({1, 1});
    collider->SetOffset({1, 0});
    // The 1 m box, 1 m to the right, both doubled along x: it covers x from 11 to 13.
    struct Probe {
        Vec2 at;
        bool inside;
    };
    // The offset of 1 is doubled to 2, which puts the centre at x = 12. The height stays 1 m, so y
    // = 0.4 is inside and y = 0.6 is outside.
    for (const Probe& p :
         {Probe{{11.1f, 0}, true}, Probe{{12.9f, 0.4f}, true}, Probe{{10.9f, 0}, false},
          Probe{{13.1f, 0}, false}, Probe{{12, 0.6f}, false}}) {
        SCOPED_TRACE(testing::Message() << p.at.x << ", " << p.at.y);
        EXPECT_EQ(scene.physics->OverlapPoint(p.at) == collider, p.inside);
    }
    // A scale set later reshapes it.
    box->SetLocalScale({1, 3});
    // With scale {1, 3} the centre moves back to x = 11 and the box covers x from 10.5 to 11.5 and
    // y from -1.5 to 1.5. The point at 12.9 was inside the old shape, so a stale one would fail
    // here.
    EXPECT_EQ(scene.physics->OverlapPoint({11, 1.4f}), collider);
    EXPECT_EQ(scene.physics->OverlapPoint({12.9f, 0}), nullptr);

    Object* ball = scene.world.CreateObject("ball");
    ball->SetLocalScale({0.5f, 3});  // a circle takes the larger factor
    ball->AddComponent<CircleCollider>()->SetRadius(1);
    // Radius 1 times the larger factor 3 gives a circle of radius 3 around the origin. The smaller
    // factor would give 0.5, and both probes would miss.
    EXPECT_NE(scene.physics->OverlapPoint({2.9f, 0}), nullptr);
    EXPECT_EQ(scene.physics->OverlapPoint({3.1f, 0}), nullptr);
}

TEST(Colliders, ABoxHoldsOnASlopeByItsFriction) {
    struct Case {
        float friction;
        bool slides;
    };
    for (const Case& c : {Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.friction);
        Scene scene;
        Object* slope = scene.world.CreateObject("slope");
        // Rising one metre in two (26.57 degrees): friction 1 holds, none lets go.
        slope->AddComponent<PolygonCollider>()->SetPoints({{-5, 0}, {5, 0}, {5, 5}});
        const float angle = 26.565f;
        // The incline passes through (0, 2.5). The box's half height is 0.25, so its centre is
        // lifted 0.27 along the slope's normal, which leaves a gap of 0.02 and avoids starting in
        // an overlap.
        Vec2 onSurface = Vec2{0, 2.5f} + Vec2{0, 0.27f}.Rotated(angle);
        Object* box = scene.Box("box", onSurface, {0.5f, 0.5f});
        box->SetRotation(angle);
        box->GetComponent<Collider>()->SetFriction(c.friction);
        scene.Frames(60);
        float moved = (box->Position() - onSurface).Length();
        // The limit of 1 m keeps the small drop onto the slope from counting as a slide. With
        // gravity near 9.8 m/s², a box without friction covers about 2.2 m in this second.
        EXPECT_EQ(moved > 1, c.slides) << moved;
        if (!c.slides) {
            // A box that held its place could still have tipped, so its angle is checked too.
            EXPECT_NEAR(box->Rotation(), angle, 0.5f);
        }
    }
}

// Walking from the first point to the last, the ground lies on the right hand. From left to right
// that is below the line, so a ball from above lands on it; from right to left the ball falls
// through.
TEST(Colliders, AChainIsSolidOnItsRightSide) {
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        bool loop;
        Vec2 scale;
        bool carries;  // whether a ball dropped from above stays on it
    };
    for (const Case& c : {
             // Mirroring turns the first chain into one from right to left in the world, yet it
             // must still carry: the solid side is mirrored with the points. In a loop the
             // direction doesn't matter. The top edge of the counter-clockwise one runs from right
             // to left, which as an open chain would let the ball through.
             Case{"left to right", {{-5, 0}, {5, 0}}, false, {1, 1}, true},
             Case{"right to left", {{5, 0}, {-5, 0}}, false, {1, 1}, false},
             Case{"left to right, mirrored", {{-5, 0}, {5, 0}}, false, {-1, 1}, true},
             Case{"a loop counter-clockwise",
                  {{-5, -1}, {5, -1}, {5, 0}, {-5, 0}},
                  true,
                  {1, 1},
                  true},
             Case{"a loop clockwise", {{-5, 0}, {5, 0}, {5, -1}, {-5, -1}}, true, {1, 1}, true},
         }) {
        SCOPED_TRACE(c.what);
        Scene scene;
        Object* ground = scene.world.CreateObject("ground");
        ground->SetLocalScale(c.scale);
        auto* chain = ground->AddComponent<ChainCollider>();
        // The points come before the loop flag here, while the chain helper of the next test sets
        // the flag first, so the two orders are both in use.
        chain->SetPoints(c.points);
        chain->SetLoop(c.loop);
        Object* ball = scene.Ball("ball", {0.5f, 2}, 0.5f);
        scene.Frames(90);
        // A carried ball rests with its centre near y = 0.5, and one that fell through is far
        // below 0 after 1.5 seconds.
        EXPECT_EQ(ball->Position().y > 0, c.carries) << ball->Position().y;
    }
}

// Each case puts one bad collider on a dynamic body and expects a message that names the object,
// the reason and the result, then steps the world with that body in it.
TEST(Colliders, UnusableShapesAreLoggedAndLeftWithoutAShape) {
    struct Case {
        const char* what;
        std::function<void(Object&)> add;
        const char* logged;
    };
    auto polygon = [](std::vector<Vec2> points) {
        // The points are captured by copy because the returned function runs after the helper's
        // parameter is gone.
        return [points](Object& o) { o.AddComponent<PolygonCollider>()->SetPoints(points); };
    };
    auto chain = [](std::vector<Vec2> points, bool loop) {
        return [points, loop](Object& o) {
            auto* c = o.AddComponent<ChainCollider>();
            c->SetLoop(loop);
            c->SetPoints(points);
        };
    };
    const float nan = std::nanf("");
    std::vector<Vec2> nine;
    // Nine corners 40 degrees apart form a regular convex polygon, so their number is the only
    // thing wrong with it.
    for (int i = 0; i < 9; ++i) nine.push_back(Vec2{1, 0}.Rotated(40.0f * static_cast<float>(i)));
    // The last case has three points, but the third repeats the first, which leaves two distinct
    // ones where a loop needs three.
    for (const Case& c : {
             Case{"two corners", polygon({{0, 0}, {1, 0}}), "enclose no area"},
             Case{"corners on a line", polygon({{0, 0}, {1, 1}, {2, 2}}), "enclose no area"},
             Case{"one corner three times", polygon({{1, 1}, {1, 1}, {1, 1}}), "enclose no area"},
             Case{"nine corners", polygon(nine), "more than 8 corners"},
             Case{"a corner not a number", polygon({{0, 0}, {1, 0}, {nan, 1}}), "not finite"},
             Case{"a zero radius",
                  [](Object& o) { o.AddComponent<CircleCollider>()->SetRadius(0); }, "radius"},
             Case{"a negative radius",
                  [](Object& o) { o.AddComponent<CircleCollider>()->SetRadius(-1); }, "radius"},
             Case{"a flat box",
                  [](Object& o) {
                      // A width of 0 puts all four corners on one line, hence the same message as
                      // for a polygon without area.
                      o.AddComponent<BoxCollider>()->SetSize({0, 1});
                  },
                  "enclose no area"},
             Case{"a chain of one point", chain({{0, 0}}, false), "needs 2 distinct points"},
             Case{"a chain of one point twice", chain({{0, 0}, {0, 0}}, false),
                  "needs 2 distinct points"},
             Case{"a loop of two points", chain({{0, 0}, {1, 0}, {0, 0}}, true), "needs 3"},
         }) {
        SCOPED_TRACE(c.what);
        // The capture is made before the scene so that it sees every message from the setup on. It
        // still receives them while the log is quiet.
        Log::Capture capture;
        Log::SetQuiet(true);
        Scene scene;
        Object* o = scene.Body("thing", {0, 0}, BodyType::Dynamic);
        c.add(*o);
        scene.Frames(10);  // steps without a fault
        EXPECT_TRUE(capture.Contains("on 'thing' ")) << "names the object";
        EXPECT_TRUE(capture.Contains(c.logged));
        EXPECT_TRUE(capture.Contains("so it has no shape"));
        EXPECT_EQ(scene.physics->OverlapPoint({0, 0}), nullptr);
        // The quiet setting outlives the capture and the scene, so it has to be switched back by
        // hand or it would carry over into later cases and tests.
        Log::SetQuiet(false);
    }
}

TEST(Colliders, AConcaveOutlineUsesItsHull) {
    Log::Capture capture;
    Log::SetQuiet(true);
    Scene scene;
    Object* o = scene.world.CreateObject("arrow");
    o->AddComponent<PolygonCollider>()->SetPoints({{0, 0}, {2, 0}, {1, 0.2f}, {2, 2}, {0, 2}});
    EXPECT_TRUE(capture.Contains("is not convex"));
    // At x = 1.5 the dent of the outline is open from y = 0.1 to y = 1.1, so this point is outside
    // the outline as given. It is inside the hull, the 2 m square left when the corner (1, 0.2) is
    // dropped.
    EXPECT_NE(scene.physics->OverlapPoint({1.5f, 0.5f}), nullptr) << "in the hull's corner";
    Log::SetQuiet(false);
}

TEST(Colliders, UnusableMaterialValuesAreReplaced) {
    Log::Capture capture;
    Log::SetQuiet(true);
    Scene scene;
    Object* o = scene.Body("thing", {0, 0}, BodyType::Dynamic);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetDensity(-3);
    box->SetFriction(std::nanf(""));
    // One message for the density and one for the friction. The refused density leaves the value
    // at 1.
    EXPECT_EQ(capture.Count("ignored"), 2);
    EXPECT_EQ(box->Density(), 1);
    // The mass equals the density because the box, whose size is not set here, has an area of 1.
    // It must follow SetDensity without a step in between.
    EXPECT_FLOAT_EQ(o->GetComponent<Rigidbody>()->Mass(), 1);
    box->SetDensity(2);
    EXPECT_FLOAT_EQ(o->GetComponent<Rigidbody>()->Mass(), 2);
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace Engine::PhysicsTest
