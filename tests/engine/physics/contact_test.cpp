// Contact callbacks: what arrives, how often, on which side and when; and that a callback may
// destroy what it touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/diag/log.hpp"
#include "physics_scene.hpp"

namespace Engine::PhysicsTest {
namespace {

using Kinds = std::vector<std::string>;

// A ball without gravity rolling at 5 m/s through a 2 m trigger box at the origin.
struct ThroughTrigger : Scene {
    Object* gate;
    Object* ball;
    ContactLog* gateLog;
    ContactLog* ballLog;
    // The gate is made before the ball, and its listener is added first; tests below rely on the
    // gate hearing first. The ball touches when its centre is 1 m + 0.5 m from the origin, so it
    // enters after 1.5 m, at 0.3 s, and leaves at 0.9 s.
    ThroughTrigger() : Scene({0, 0}) {
        gate = TriggerBox("gate", {0, 0}, {2, 2});
        ball = Ball("ball", {-3, 0}, 0.5f);
        ball->GetComponent<Rigidbody>()->SetVelocity({5, 0});
        gateLog = gate->AddComponent<ContactLog>();
        ballLog = ball->AddComponent<ContactLog>();
    }
};

// Gives the step numbers of one kind of entry in the order they were logged, so that a test can
// compare when things happened and not just how often.
std::vector<std::int64_t> StepsOf(const ContactLog& log, const std::string& kind) {
    std::vector<std::int64_t> out;
    for (const auto& e : log.entries)
        if (e.kind == kind) out.push_back(e.step);
    return out;
}

TEST(Contacts, TriggerEnterOnceThenOneStayPerStepThenExitOnBothSides) {
    // Both reactions append to one list, which shows the order across the two listeners; their own
    // logs can't.
    ThroughTrigger s;
    std::vector<std::string> order;
    s.gateLog->react = [&](ContactLog&, const ContactLog::Entry& e) {
        order.push_back("gate " + e.kind);
    };
    s.ballLog->react = [&](ContactLog&, const ContactLog::Entry& e) {
        order.push_back("ball " + e.kind);
    };
    s.Frames(120);  // 100 steps; the ball is inside from x = -1.5 to 1.5: 30 steps
    for (ContactLog* log : {s.gateLog, s.ballLog}) {
        const char* other = log == s.gateLog ? "ball" : "gate";
        SCOPED_TRACE(other);
        // These must be fatal: the code below takes element 0 of the enter and exit steps, which
        // would be out of range if there were none.
        ASSERT_EQ(log->Count("enter"), 1);
        ASSERT_EQ(log->Count("exit"), 1);
        for (const auto& e : log->entries) EXPECT_EQ(e.other, other);
        std::vector<std::int64_t> stays = StepsOf(*log, "stay");
        std::int64_t entered = StepsOf(*log, "enter")[0];
        std::int64_t left = StepsOf(*log, "exit")[0];
        // One stay per step from the step of the enter up to the one before the exit.
        ASSERT_EQ(static_cast<std::int64_t>(stays.size()), left - entered);
        // The first stay shares its step with the enter. For example, an enter in step 16 and an
        // exit in step 46 give the stays 16 to 45, which are 30.
        for (std::size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(stays[i], entered + i);
        // The 3 m inside at 0.1 m per step make 30 steps. The tolerance allows for the edges
        // falling between two steps.
        EXPECT_NEAR(static_cast<double>(stays.size()), 30, 2);
    }
    // In every step the gate (made first) hears before the ball.
    ASSERT_EQ(order.size() % 2, 0u);
    // Entries come in pairs of the same kind, gate then ball. A gate told twice in a row, or a
    // ball told of another kind, breaks a pair.
    for (std::size_t i = 0; i < order.size(); i += 2) {
        EXPECT_EQ(order[i].substr(0, 5), "gate ");
        EXPECT_EQ(order[i + 1], "ball " + order[i].substr(5));
    }
    EXPECT_EQ(s.gateLog->entries[0].contact.ThisCollider.Get(), s.gate->GetComponent<Collider>());
    EXPECT_EQ(s.ballLog->entries[0].contact.OtherCollider.Get(), s.gate->GetComponent<Collider>());
    // The gate has a collider but no Rigidbody, so the ball's side gets null here while the gate's
    // side gets the ball's body.
    EXPECT_EQ(s.ballLog->entries[0].contact.OtherRigidbody.Get(), nullptr);
    EXPECT_EQ(s.gateLog->entries[0].contact.OtherRigidbody.Get(),
              s.ball->GetComponent<Rigidbody>());
}

TEST(Contacts, AreHandedOutAfterTheStep) {
    ThroughTrigger s;
    Vec2 seen;
    s.gateLog->react = [&](ContactLog&, const ContactLog::Entry& e) {
        if (e.kind != "enter") return;
        // Taken inside the callback and compared after the frame. A frame of 1/60 s is shorter
        // than a step of 0.02 s, so no second step can move the ball in between.
        seen = s.ball->Position();
        // Box2D refuses all of this while it steps: adding a body, removing and reshaping
        // colliders, switching a body's type.
        Object* spark = s.Ball("spark", {20, 20}, 0.1f);
        spark->GetComponent<Rigidbody>()->SetType(BodyType::Kinematic);
        s.gate->GetComponent<BoxCollider>()->SetSize({2.5f, 2.5f});
        s.world.Destroy(spark->GetComponent<Collider>());
        // Destroy alone would wait for the end of the frame. Flushing makes the collider's removal
        // happen while the callback is still running.
        s.world.FlushDestruction();
    };
    while (s.gateLog->entries.empty()) s.world.RunFrame(kFrame);
    // The ball's object already shows where the step left the body.
    EXPECT_EQ(seen, s.ball->Position());
    // Only the collider of the spark was destroyed, so the object itself must still be there.
    EXPECT_NE(s.world.Find("spark"), nullptr);
}

TEST(Contacts, TheBodysObjectHearsAboutItsParts) {
    Scene scene({0, 0});
    Object* gate = scene.TriggerBox("gate", {0, 0}, {2, 2});
    Object* car = scene.Body("car", {-4, 0}, BodyType::Dynamic);
    // The bumper has a collider but no Rigidbody of its own, so it belongs to the body of its
    // parent, the car.
    Object* bumper = scene.world.CreateObject("bumper", car);
    bumper->SetLocalPosition({1, 0});
    bumper->AddComponent<CircleCollider>()->SetRadius(0.25f);
    car->GetComponent<Rigidbody>()->SetVelocity({5, 0});
    auto* carLog = car->AddComponent<ContactLog>();
    auto* bumperLog = bumper->AddComponent<ContactLog>();
    auto* gateLog = gate->AddComponent<ContactLog>();
    // The bumper starts at x = -3 and touches the gate at -1.25, after 0.35 s. Half a second is
    // enough for the enter and too short for the exit.
    scene.Frames(30);
    ASSERT_EQ(carLog->Count("enter"), 1);
    ASSERT_EQ(bumperLog->Count("enter"), 1);
    EXPECT_EQ(carLog->entries[0].other, "gate");
    EXPECT_EQ(carLog->entries[0].collider, "bumper") << "ThisCollider names the part";
    // The gate is told the object that holds the collider, not the one that holds the body; the
    // car is reached through OtherRigidbody.
    EXPECT_EQ(gateLog->entries[0].other, "bumper");
    EXPECT_EQ(gateLog->entries[0].contact.OtherRigidbody.Get(), car->GetComponent<Rigidbody>());
}

TEST(Contacts, CollisionEnterTellsWhereAndHowFast) {
    Scene scene({0, 0});
    Object* wall = scene.Box("wall", {0, 0}, {1, 4}, BodyType::Static);
    Object* ball = scene.Ball("ball", {-3, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetVelocity({6, 0});
    auto* wallLog = wall->AddComponent<ContactLog>();
    auto* ballLog = ball->AddComponent<ContactLog>();
    scene.Frames(60);
    // Comparing the whole list also proves that a collision is reported once, with no stay or exit
    // after it, though the scene runs on after the hit at about 0.33 s.
    ASSERT_EQ(wallLog->Kinds(), (Kinds{"collision ball"}));
    ASSERT_EQ(ballLog->Kinds(), (Kinds{"collision wall"}));
    const Contact& fromBall = ballLog->entries[0].contact;
    // The wall is 1 m wide around x = 0, so its near face is at -0.5.
    EXPECT_NEAR(fromBall.Point.x, -0.5f, 0.05f);
    EXPECT_NEAR(fromBall.Point.y, 0, 1e-3f);
    EXPECT_NEAR(fromBall.Normal.x, 1, 1e-4f) << "from the ball towards the wall";
    // The velocity is the other side's minus the listener's own: 0 - 6 = -6 for the ball and 6 - 0
    // = 6 for the wall. The normal changes its sign in the same way.
    EXPECT_NEAR(fromBall.RelativeVelocity.x, -6, 1e-3f) << "the wall comes at the ball";
    const Contact& fromWall = wallLog->entries[0].contact;
    EXPECT_NEAR(fromWall.Normal.x, -1, 1e-4f);
    EXPECT_NEAR(fromWall.RelativeVelocity.x, 6, 1e-3f);
}

TEST(Contacts, RollingAlongAChainIsOneCollision) {
    Scene scene;
    Object* ground = scene.world.CreateObject("ground");
    std::vector<Vec2> points;
    // This makes 41 points, or 40 edges of 0.5 m, from x = -10 to 10. From -8 to 0 the ball passes
    // 16 edges, and each could count as a new collision if edges were told apart.
    for (int i = -20; i <= 20; ++i) points.push_back({static_cast<float>(i) * 0.5f, 0});
    ground->AddComponent<ChainCollider>()->SetPoints(points);
    Object* ball = scene.Ball("ball", {-8, 0.5f}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetVelocity({4, 0});
    ball->GetComponent<Rigidbody>()->SetKeepAwake(true);
    auto* log = ball->AddComponent<ContactLog>();
    scene.Frames(180);
    EXPECT_GT(ball->Position().x, 0) << "it crossed many edges";
    // A contact lost for a moment between two edges would add a second entry, so the list must
    // hold exactly one.
    EXPECT_EQ(log->Kinds(), (Kinds{"collision ground"}));
}

TEST(Contacts, AnOverlapSurvivesABodyTypeChange) {
    ThroughTrigger s;
    // Box2D pairs nothing with a static body but dynamic ones, so the gate floats as a
    // dynamic body for the ball to turn kinematic in it.
    s.gate->AddComponent<Rigidbody>()->SetGravityScale(0);
    while (s.gateLog->entries.empty()) s.world.RunFrame(kFrame);
    auto* rb = s.ball->GetComponent<Rigidbody>();
    rb->SetType(BodyType::Kinematic);  // still moving at its velocity
    s.Frames(3);
    rb->SetType(BodyType::Dynamic);
    s.Frames(3);
    EXPECT_EQ(s.gateLog->Count("enter"), 1);
    EXPECT_EQ(s.gateLog->Count("exit"), 0);
    // Stays run from the step of the enter to the latest one without a gap. Steps are numbered
    // from 0: after 20 steps, an enter in step 16 gives stays in 16, 17, 18 and 19, which is 20 -
    // 16 = 4.
    EXPECT_EQ(s.gateLog->Count("stay"), s.Steps() - s.gateLog->entries[0].step);
}

TEST(Contacts, AReshapedColliderKeepsItsOverlap) {
    ThroughTrigger s;
    while (s.gateLog->entries.empty()) s.world.RunFrame(kFrame);
    // The side grows from 2 to 3 and then, by the scale, to 4.5. The ball is inside all of these
    // shapes, so neither change may look like an exit and a new enter.
    s.gate->GetComponent<BoxCollider>()->SetSize({3, 3});
    s.gate->SetLocalScale({1.5f, 1.5f});
    s.Frames(3);
    EXPECT_EQ(s.gateLog->Count("enter"), 1);
    EXPECT_EQ(s.gateLog->Count("exit"), 0);
}

TEST(Contacts, SwitchingATriggerToSolidEndsOneKindAndBeginsTheOther) {
    ThroughTrigger s;
    while (s.gateLog->entries.empty()) s.world.RunFrame(kFrame);
    s.gate->GetComponent<Collider>()->SetIsTrigger(false);
    s.Frames(3);
    // The ball never left, but the trigger overlap is over once the collider is solid, so it ends
    // with an exit before the pair goes on as a collision.
    EXPECT_EQ(s.gateLog->Count("exit"), 1);
    EXPECT_EQ(s.gateLog->Count("collision"), 1);
}

TEST(Contacts, ADisabledColliderEndsItsContactsSilently) {
    ThroughTrigger s;
    while (s.gateLog->entries.empty()) s.world.RunFrame(kFrame);
    s.gate->GetComponent<Collider>()->SetEnabled(false);
    s.Frames(60);
    // The first step of the overlap brings an enter and a stay. Nothing may follow, not even an
    // exit, although the ball would have left the gate long before the 60 frames are over.
    EXPECT_EQ(s.ballLog->Kinds(), (Kinds{"enter gate", "stay gate"}));
}

// Where a callback destroys an object: the pair's remaining deliveries are skipped, at once.
TEST(Contacts, DestroyingAnObjectInsideACallbackSkipsTheRestOfItsDeliveries) {
    enum class Victim { Self, Other };
    struct Case {
        const char* what;
        Victim victim;
        bool immediately;  // DestroyImmediately instead of the frame's deferred destruction
    };
    for (const Case& c : {Case{"itself, deferred", Victim::Self, false},
                          Case{"itself, immediately", Victim::Self, true},
                          Case{"the other, deferred", Victim::Other, false},
                          Case{"the other, immediately", Victim::Other, true}}) {
        SCOPED_TRACE(c.what);
        ThroughTrigger s;
        // Two listeners on the gate: the second one must not hear of the pair either.
        auto* second = s.gate->AddComponent<ContactLog>();
        // Weak references, because either object may be destroyed during the run and a plain
        // pointer could not tell.
        Weak<Object> gate = s.gate, ball = s.ball;
        s.gateLog->react = [&](ContactLog& log, const ContactLog::Entry& e) {
            if (e.kind != "enter") return;
            // When the victim is the gate itself, its listener is destroyed in the middle of its
            // own callback, so the code touches neither the log nor the entry after the
            // destruction.
            Object* victim = c.victim == Victim::Self ? &log.Owner() : e.contact.Other.Get();
            if (c.immediately)
                s.world.DestroyImmediately(victim);
            else
                s.world.Destroy(victim);
        };
        // Kept outside the ball's log, which is gone in the cases where the ball is the victim.
        std::vector<std::string> ballHeard;
        s.ballLog->react = [&](ContactLog&, const ContactLog::Entry& e) {
            ballHeard.push_back(e.kind);
        };
        s.Frames(60);
        EXPECT_EQ(s.world.ObjectCount(), 1u);
        EXPECT_TRUE(ballHeard.empty()) << "the ball is told nothing of the pair";
        if (c.victim == Victim::Self) {
            EXPECT_FALSE(gate);
            // The log is reached through the ball, and s.gateLog is not read in this branch, since
            // it was destroyed with the gate.
            EXPECT_FALSE(ball->GetComponent<ContactLog>()->entries.size());
            EXPECT_GT(ball->Position().x, 0) << "the ball rolls on";
        } else {
            EXPECT_FALSE(ball);
            // The enter that caused the destruction is the only entry; even the stay of the same
            // step is dropped.
            EXPECT_EQ(s.gateLog->Kinds(), (Kinds{"enter ball"}));
            EXPECT_TRUE(second->entries.empty());
        }
    }
}

TEST(Contacts, AnOtherObjectDestroyedSinceReadsAsNull) {
    // Kept contacts do not keep their objects alive.
    ThroughTrigger s;
    Contact kept;
    s.ballLog->react = [&](ContactLog&, const ContactLog::Entry& e) {
        if (e.kind == "enter") kept = e.contact;
    };
    while (!kept.Other) s.world.RunFrame(kFrame);
    // This destruction is deferred, so a frame has to run before the kept references read as null.
    // ThisCollider belongs to the ball and stays valid.
    s.world.Destroy(s.gate);
    s.Frames(1);
    EXPECT_FALSE(kept.Other);
    EXPECT_FALSE(kept.OtherCollider);
    EXPECT_TRUE(kept.ThisCollider);
    // A destroyed object ends its overlap without an exit, like a disabled collider.
    EXPECT_EQ(s.ballLog->Count("exit"), 0);
}

TEST(Contacts, ACallbackThatThrowsIsLoggedAndTheOthersStillHear) {
    Log::Capture capture;
    Log::SetQuiet(true);
    ThroughTrigger s;
    s.gateLog->react = [](ContactLog&, const ContactLog::Entry& e) {
        if (e.kind == "enter") throw std::runtime_error("boom");
    };
    s.Frames(30);
    // The message names the callback, the listener's type, its object and the text of the
    // exception, which is enough to find the culprit.
    EXPECT_TRUE(capture.Contains(
        "OnTriggerEnter of Engine::PhysicsTest::ContactLog on 'gate' failed: boom"));
    // The gate hears first, so its exception comes before the ball's turn and must not stop that
    // delivery.
    EXPECT_EQ(s.ballLog->Count("enter"), 1);
    Log::SetQuiet(false);
}

TEST(Contacts, OnlyEnabledListenersHear) {
    ThroughTrigger s;
    s.gateLog->SetEnabled(false);
    s.Frames(60);
    EXPECT_TRUE(s.gateLog->entries.empty());
    // Disabling one listener silences only that one; the overlap itself still happens and reaches
    // the ball.
    EXPECT_EQ(s.ballLog->Count("enter"), 1);
}

TEST(Contacts, ListenersAddedOrRemovedDuringAnOverlapHearFromTheNextStep) {
    ThroughTrigger s;
    s.Frames(36);  // 0.6 s: the ball is inside the gate (from 0.3 s to 0.9 s)
    ASSERT_EQ(s.gateLog->Count("enter"), 1);
    int stays = s.gateLog->Count("stay");
    auto* late = s.gate->AddComponent<ContactLog>();
    // Taken before the destruction, because s.ballLog must not be used afterwards.
    Weak<ContactLog> gone = s.ballLog;
    s.world.Destroy(s.ballLog);  // its side goes quiet; the gate's side goes on
    s.Frames(12);                // ten more steps, still inside
    EXPECT_FALSE(gone);
    // Twelve frames last 0.2 s, which is ten steps of 0.02 s. They end at 0.8 s, before the ball
    // leaves at 0.9 s, so no exit mixes in.
    EXPECT_EQ(late->Count("stay"), 10);
    EXPECT_EQ(late->Count("enter"), 0) << "it came after the enter";
    EXPECT_EQ(s.gateLog->Count("stay"), stays + 10);
}

}  // namespace
}  // namespace Engine::PhysicsTest
