// Bodies and their objects: the step moves objects, code moves bodies, body types, forces,
// the time scale, and bodies nested in other bodies' objects.
#include <gtest/gtest.h>

#include "engine/diag/log.hpp"
#include "physics_scene.hpp"

namespace Engine::PhysicsTest {
namespace {

TEST(Rigidbody, ItsMotionMovesItsObject) {
    Scene scene;
    Object* ball = scene.Ball("ball", {0, 10}, 0.5f);
    Object* spinner = scene.Box("spinner", {5, 0}, {1, 1});
    auto* spin = spinner->GetComponent<Rigidbody>();
    // Without gravity only the spin is left: 90 degrees a second for one second.
    spin->SetGravityScale(0);
    spin->SetAngularVelocity(90);
    scene.Frames(60);  // 50 steps: one second

    // Free fall for one second; the stepping integrates a little ahead of the exact 4.905 m.
    EXPECT_NEAR(ball->Position().y, 10 - 4.905f, 0.15f);
    // The speed is a plain sum, 50 * 0.02 * 9.81. The position runs ahead because each step moves
    // with the speed already raised: 9.81 * 0.0004 * 1275 is about 5.0 m, hence the wide tolerance
    // above.
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->Velocity().y, -9.81f, 1e-3f);
    EXPECT_FLOAT_EQ(ball->Position().x, 0);
    EXPECT_NEAR(spinner->Rotation(), 90, 0.01f);
    EXPECT_NEAR(spin->AngularVelocity(), 90, 1e-3f);
}

TEST(Rigidbody, MovingItsObjectByCodeMovesTheBody) {
    Scene scene({0, 0});
    Object* box = scene.Box("box", {0, 0}, {1, 1});
    Object* wall = scene.world.CreateObject("wall");  // a static collider without a Rigidbody
    wall->AddComponent<BoxCollider>()->SetSize({1, 1});
    Object* holder = scene.world.CreateObject("holder");
    // Neither the holder nor the held object has a Rigidbody, so the collider has to follow a move
    // made further up the tree.
    Object* held = scene.world.CreateObject("held", holder);
    held->AddComponent<BoxCollider>()->SetSize({1, 1});
    wall->SetPosition({10, 0});
    holder->SetPosition({-10, 0});
    // The bodies have been stepped at their first places before any of them is moved.
    scene.Frames(3);

    struct Case {
        const char* what;
        Object* moved;   // what the code moves
        Object* shaped;  // whose collider should follow
    };
    // The objects stand 10 m apart and move 20 m up, so no case can find another's collider at its
    // old or new place.
    for (const Case& c : {Case{"dynamic body", box, box}, Case{"static collider", wall, wall},
                          Case{"parent of a static collider", holder, held}}) {
        SCOPED_TRACE(c.what);
        // Read before the move, since both the place left and the place reached are probed.
        Vec2 before = c.shaped->Position();
        c.moved->SetPosition(c.moved->Position() + Vec2{0, 20});
        auto* collider = c.shaped->GetComponent<Collider>();
        // Queries see the move at once, before any step.
        EXPECT_EQ(scene.physics->OverlapPoint(before + Vec2{0, 20}), collider);
        EXPECT_EQ(scene.physics->OverlapPoint(before), nullptr);
        // The steps that follow must not write the body's old place back over the object.
        scene.Frames(3);
        EXPECT_EQ(scene.physics->OverlapPoint(before + Vec2{0, 20}), collider);
        EXPECT_NEAR(c.shaped->Position().y, before.y + 20, 1e-5f);
    }

    // A turn by code turns the body: a long thin box laid flat reaches a point it did not.
    Object* bar = scene.Box("bar", {0, -20}, {0.2f, 4});
    // Upright, the bar reaches only 0.1 m to each side; turned by 90 degrees it reaches 2 m, past
    // the probe at 1.5.
    EXPECT_EQ(scene.physics->OverlapPoint({1.5f, -20}), nullptr);
    bar->SetRotation(90);
    EXPECT_EQ(scene.physics->OverlapPoint({1.5f, -20}), bar->GetComponent<Collider>());
    scene.Frames(3);
    EXPECT_NEAR(bar->Rotation(), 90, 1e-4f);
}

TEST(Rigidbody, AMoveByCodeKeepsTheVelocityAndWakesTheBody) {
    Scene scene;
    scene.Ground();
    // Half the box's height above the ground, so it starts at rest and has no fall to settle from.
    Object* box = scene.Box("box", {0, 0.5f}, {1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    // Two seconds, well over the half second of rest after which Box2D lets a body sleep.
    scene.Frames(120);
    ASSERT_FALSE(rb->IsAwake()) << "a box resting on the ground falls asleep";
    // A body left asleep would hang at y = 5, since Box2D does not apply gravity to sleeping
    // bodies.
    box->SetPosition({0, 5});
    scene.Frames(6);
    EXPECT_TRUE(rb->IsAwake());
    EXPECT_LT(box->Position().y, 5);
    EXPECT_LT(rb->Velocity().y, 0);
}

TEST(Rigidbody, SwitchedFromDynamicToStaticStopsAndStays) {
    Scene scene;
    Object* ball = scene.Ball("ball", {0, 10}, 0.5f);
    auto* rb = ball->GetComponent<Rigidbody>();
    // A third of a second of falling gives about 3 m/s, so the switch has a real speed to clear.
    scene.Frames(20);
    ASSERT_LT(rb->Velocity().y, -1);

    rb->SetType(BodyType::Static);
    Vec2 stopped = ball->Position();
    EXPECT_EQ(rb->Velocity(), Vec2{});
    scene.Frames(60);
    // Compared exactly, with no tolerance: a static body must not drift at all.
    EXPECT_EQ(ball->Position(), stopped);
    EXPECT_EQ(rb->Velocity(), Vec2{});
    rb->SetVelocity({3, 3});  // a static body has no velocity
    rb->AddForce({0, 1000});
    scene.Frames(10);
    EXPECT_EQ(ball->Position(), stopped);

    // Had the velocity or the force set while static been kept, the ball would now rise: 3 m/s
    // upwards outweighs gravity over these ten frames.
    rb->SetType(BodyType::Dynamic);
    scene.Frames(10);
    EXPECT_LT(ball->Position().y, stopped.y) << "dynamic again: falls from rest";
}

TEST(Rigidbody, AForceMovesOnlyADynamicBody) {
    // Pushes at every physics step, before the world steps.
    struct Pusher : Component {
        Vec2 force;
        // A force lasts one step, so a steady push has to be added again before each of them: 50
        // steps * 0.02 s * 10 N / 2 kg = 5 m/s.
        void OnFixedUpdate() override { GetComponent<Rigidbody>()->AddForce(force); }
    };
    struct Case {
        BodyType type;
        float expectedSpeed;  // metres/second after one second of 10 N on 2 kg
    };
    for (const Case& c :
         {Case{BodyType::Dynamic, 5}, Case{BodyType::Kinematic, 0}, Case{BodyType::Static, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Scene scene({0, 0});
        Object* box = scene.Box("box", {0, 0}, {1, 1}, c.type);
        auto* rb = box->GetComponent<Rigidbody>();
        rb->SetMass(2);
        box->AddComponent<Pusher>()->force = {10, 0};
        scene.Frames(60);
        // The expected speed holds for exactly 50 steps, so a different count stops the test here
        // instead of showing up as a wrong speed.
        ASSERT_EQ(scene.Steps(), 50);
        EXPECT_NEAR(rb->Velocity().x, c.expectedSpeed, 1e-3f);
        // Stepping gives 5 * 0.0004 * 1275 = 2.55 m where the formula gives 2.5, which the
        // tolerance of 0.06 covers.
        EXPECT_NEAR(box->Position().x, c.expectedSpeed * 0.5f, 0.06f);  // s = a t^2 / 2
    }
}

TEST(Rigidbody, AForceLastsOneStep) {
    Scene scene({0, 0});
    Object* box = scene.Box("box", {0, 0}, {1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetMass(1);
    // Added between frames, the force waits for the next physics step.
    rb->AddForce({50, 0});
    // Half a second is 25 steps. A force that stayed on would reach 25 m/s instead of 1.
    scene.Frames(30);
    EXPECT_NEAR(rb->Velocity().x, 50 * 0.02f, 1e-4f);  // one step of 50 N on 1 kg
}

TEST(Rigidbody, MassComesFromDensityUnlessSet) {
    Scene scene;
    Object* box = scene.Box("box", {0, 0}, {2, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    box->GetComponent<Collider>()->SetDensity(3);
    // Area 2 * 1 times density 3.
    EXPECT_FLOAT_EQ(rb->Mass(), 6);
    rb->SetMass(0.5f);
    EXPECT_FLOAT_EQ(rb->Mass(), 0.5f);
    box->AddComponent<CircleCollider>();  // more colliders, same mass
    EXPECT_FLOAT_EQ(rb->Mass(), 0.5f);
    // Box2D gives a static body no mass, so the mass that was set has to be put back when the body
    // turns dynamic again.
    rb->SetType(BodyType::Static);
    rb->SetType(BodyType::Dynamic);
    EXPECT_FLOAT_EQ(rb->Mass(), 0.5f);
    // Zero hands the mass back to the colliders: 6 from the box plus pi * 0.25 from the circle,
    // which keeps its default radius of 0.5 and density of 1.
    rb->SetMass(0);
    EXPECT_NEAR(rb->Mass(), 6 + 3.14159f * 0.25f, 1e-3f);
}

TEST(Rigidbody, TimeScaleZeroStopsTheSimulation) {
    Scene scene;
    Object* ball = scene.Ball("ball", {0, 10}, 0.5f);
    scene.Frames(10);
    Vec2 at = ball->Position();
    Vec2 velocity = ball->GetComponent<Rigidbody>()->Velocity();
    scene.world.GetTime().TimeScale = 0;
    // Frames still run, but no simulated time passes, so place and velocity must stay equal to the
    // bit.
    scene.Frames(60);
    EXPECT_EQ(ball->Position(), at);
    EXPECT_EQ(ball->GetComponent<Rigidbody>()->Velocity(), velocity);
    scene.world.GetTime().TimeScale = 1;
    scene.Frames(10);
    EXPECT_LT(ball->Position().y, at.y);
}

TEST(Rigidbody, KeptAwakeNeverSleeps) {
    Scene scene;
    scene.Ground();
    auto* sleeper = scene.Box("sleeper", {0, 0.5f}, {1, 1})->GetComponent<Rigidbody>();
    auto* keeper = scene.Box("keeper", {3, 0.5f}, {1, 1})->GetComponent<Rigidbody>();
    keeper->SetKeepAwake(true);
    scene.Frames(120);
    EXPECT_FALSE(sleeper->IsAwake());
    EXPECT_TRUE(keeper->IsAwake());
    // Waking and sleeping by call show at once, without a frame in between.
    sleeper->WakeUp();
    EXPECT_TRUE(sleeper->IsAwake());
    // The keep-awake setting is lifted first, so that the Sleep call is not made on a body that is
    // to stay awake.
    keeper->SetKeepAwake(false);
    keeper->Sleep();
    EXPECT_FALSE(keeper->IsAwake());
}

// Objects are nested, bodies are not: after each step a child with its own Rigidbody must keep its
// body's world place, so its local place has to change as the parent moves.
TEST(Rigidbody, ABodyInsideAMovingBodysObjectStaysWhereItsOwnBodyIs) {
    Scene scene({0, 0});
    Object* carrier = scene.Box("carrier", {0, 0}, {1, 1});
    carrier->GetComponent<Rigidbody>()->SetVelocity({2, 0});
    // A static body on a child: the parent's motion must not drag it along.
    Object* post = scene.Body("post", {0, 5}, BodyType::Static, carrier);
    post->AddComponent<BoxCollider>();
    // A dynamic one falling on its own under a parent that turns.
    Object* rider = scene.Body("rider", {0, -5}, BodyType::Dynamic, carrier);
    rider->AddComponent<CircleCollider>();
    rider->GetComponent<Rigidbody>()->SetVelocity({0, -1});
    // The parent turns 45 degrees during the run. Carried along, the post would end near (-1.5,
    // 3.5) instead of (0, 5).
    carrier->GetComponent<Rigidbody>()->SetAngularVelocity(45);
    scene.Frames(60);

    EXPECT_NEAR(carrier->Position().x, 2, 1e-3f);
    EXPECT_NEAR(post->Position().x, 0, 1e-4f);
    EXPECT_NEAR(post->Position().y, 5, 1e-4f);
    EXPECT_NEAR(rider->Position().x, 0, 1e-3f);
    // One second at 1 m/s down from -5, measured in the world and not in the turned frame of the
    // parent.
    EXPECT_NEAR(rider->Position().y, -6, 1e-3f);
    EXPECT_NEAR(rider->Rotation(), 0, 1e-3f);
    // The collider has to be there too, not only the object.
    EXPECT_EQ(scene.physics->OverlapPoint({0, 5}), post->GetComponent<Collider>());
}

TEST(Rigidbody, DisabledItLeavesItsCollidersStaticAndTakesThemBackWhenEnabled) {
    Scene scene;
    Object* box = scene.Box("box", {0, 10}, {1, 1});
    Object* part = scene.world.CreateObject("part", box);
    part->SetLocalPosition({2, 0});
    auto* partCollider = part->AddComponent<CircleCollider>();
    auto* rb = box->GetComponent<Rigidbody>();
    // The part has no Rigidbody of its own, so its collider belongs to the one on its parent.
    EXPECT_EQ(partCollider->AttachedRigidbody(), rb);

    rb->SetEnabled(false);
    EXPECT_EQ(partCollider->AttachedRigidbody(), nullptr);
    scene.Frames(30);
    EXPECT_EQ(box->Position().y, 10) << "without its body the object stays";
    // The part's world place: 2 m beside the box at y = 10.
    EXPECT_EQ(scene.physics->OverlapPoint({2, 10}), partCollider) << "its collider is static";

    rb->SetEnabled(true);
    EXPECT_EQ(partCollider->AttachedRigidbody(), rb);
    // Half a second of falling covers about 1.3 m, which takes the box below 9.
    scene.Frames(30);
    EXPECT_LT(box->Position().y, 9);
    EXPECT_NEAR(part->Position().y, box->Position().y, 1e-4f);
}

TEST(Rigidbody, ComponentsAddedInAnyOrderEndUpOnOneBody) {
    Scene scene;
    Object* root = scene.world.CreateObject("root");
    root->SetPosition({0, 10});
    Object* child = scene.world.CreateObject("child", root);
    // Both colliders are added while there is no Rigidbody yet. The one added last must still
    // gather the collider on its own object and the one on the child.
    scene.world.BeginBatch();
    auto* childCollider = child->AddComponent<BoxCollider>();  // enabled before the body
    auto* rootCollider = root->AddComponent<CircleCollider>();
    auto* rb = root->AddComponent<Rigidbody>();
    scene.world.EndBatch();
    EXPECT_EQ(childCollider->AttachedRigidbody(), rb);
    EXPECT_EQ(rootCollider->AttachedRigidbody(), rb);
    scene.Frames(30);
    EXPECT_LT(root->Position().y, 9);
    // Both fall as one body: the child has no offset from its parent, so their heights stay the
    // same.
    EXPECT_NEAR(child->Position().y, root->Position().y, 1e-4f);
}

TEST(Rigidbody, UnusableValuesAreRefusedWithALogLine) {
    Log::Capture capture;
    // Quiet is a setting of Log as a whole and outlives the test, so it is switched back at the
    // end. The checks here are EXPECTs, which let the test run on to that line.
    Log::SetQuiet(true);
    Scene scene;
    Object* box = scene.Box("box", {0, 10}, {1, 1});
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetVelocity({std::nanf(""), 0});
    rb->AddForce({INFINITY, 0});
    rb->SetMass(-1);
    rb->SetLinearDamping(-2);
    // The cast makes a value outside the enum's named types.
    rb->SetType(static_cast<BodyType>(7));
    // One line for each of the five calls above, counted before the bad position is set, as that
    // goes through the object and not the Rigidbody.
    EXPECT_EQ(capture.Count("Rigidbody on 'box': ignored"), 5);
    box->SetPosition({std::nanf(""), 0});
    scene.Frames(10);
    EXPECT_TRUE(capture.Contains("not finite"));
    EXPECT_EQ(rb->Type(), BodyType::Dynamic);
    // A single NaN let into the body would spread to its velocity during the steps.
    EXPECT_TRUE(std::isfinite(rb->Velocity().y));
    Log::SetQuiet(false);
}

TEST(Rigidbody, WithoutAPhysicsSystemItLogsAndDoesNothing) {
    Log::Capture capture;
    Log::SetQuiet(true);
    // A bare World, because Scene always adds the Physics system.
    World world;
    Object* o = world.CreateObject("lonely");
    auto* rb = o->AddComponent<Rigidbody>();
    o->AddComponent<BoxCollider>();
    // The setter is called on a component that has no body behind it and must cope with that.
    rb->SetVelocity({1, 0});
    world.RunFrame(kFrame);
    EXPECT_TRUE(capture.Contains("no Physics system"));
    EXPECT_EQ(o->Position(), Vec2{});
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace Engine::PhysicsTest
