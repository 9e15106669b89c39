// The frame order and the lifecycle of components, recorded call by call.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

using Calls = std::vector<std::string>;

class Recorder : public Component {
public:
    Recorder(Calls& calls, std::string name) : _calls(calls), _name(std::move(name)) {}
    void Add(const std::string& what) { _calls.push_back(_name + "." + what); }

protected:
    void OnCreate() override { Add("create"); }
    void OnEnable() override { Add("enable"); }
    void OnDisable() override { Add("disable"); }
    void OnStart() override { Add("start"); }
    void OnUpdate() override { Add("update"); }
    void OnLateUpdate() override { Add("late"); }
    void OnFixedUpdate() override { Add("fixed"); }
    void OnDestroy() override { Add("destroy"); }

private:
    Calls& _calls;
    std::string _name;
};

// Marks where a world system's hooks fall among the component calls.
class MarkerSystem : public WorldSystem {
public:
    explicit MarkerSystem(Calls& calls) : _calls(calls) {}
    void OnInput(World&) override { _calls.push_back("input"); }
    void OnPhysicsStep(World&, double) override { _calls.push_back("physics"); }
    void OnPointer(World&) override { _calls.push_back("pointer"); }
    void OnDraw(World&) override { _calls.push_back("draw"); }

private:
    Calls& _calls;
};

class RoutineRecorder : public Component {
public:
    explicit RoutineRecorder(Calls& calls) : _calls(calls) {}
    void OnStart() override {
        StartRoutine(Frames());
        StartRoutine(Steps());
        StartRoutine(Ends());
    }
    Routine Frames() {
        for (;;) {
            co_await NextFrame{};
            _calls.push_back("routine.frame");
        }
    }
    Routine Steps() {
        for (;;) {
            co_await NextPhysicsStep{};
            _calls.push_back("routine.step");
        }
    }
    Routine Ends() {
        for (;;) {
            co_await EndOfFrame{};
            _calls.push_back("routine.end");
        }
    }

private:
    Calls& _calls;
};

TEST(FrameOrder, FollowsTheDocumentedStepsOverSlowAndFastFrames) {
    Calls calls;
    World world;
    world.AddSystem(std::make_unique<MarkerSystem>(calls));
    Object* o = world.CreateObject("a");
    o->AddComponent<Recorder>(calls, "a");
    EXPECT_EQ(calls, (Calls{"a.create", "a.enable"}));

    // First frame of 1/60 s owes no physics step (0.0167 < 0.02).
    calls.clear();
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(calls, (Calls{"input", "pointer", "a.start", "a.update", "a.late", "draw"}));

    o->AddComponent<RoutineRecorder>(calls);
    calls.clear();
    // A slow frame of 0.1 s (plus the 0.0167 already banked) owes five steps.
    world.RunFrame(0.1);
    // The new component starts before the first step, so its step routine sees all five; its
    // frame routine began this frame and waits for the next one.
    Calls expected{"input"};
    for (int i = 0; i < 5; ++i)
        expected.insert(expected.end(), {"a.fixed", "physics", "routine.step"});
    expected.insert(expected.end(), {"pointer", "a.update", "a.late", "draw", "routine.end"});
    EXPECT_EQ(calls, expected);

    // A fast frame of 5 ms owes nothing more (0.1167 banked, 0.1 stepped: 0.0217 -> one step).
    calls.clear();
    world.RunFrame(0.005);
    EXPECT_EQ(calls, (Calls{"input", "a.fixed", "physics", "routine.step", "pointer", "a.update",
                            "routine.frame", "a.late", "draw", "routine.end"}));
    calls.clear();
    world.RunFrame(0.001);
    EXPECT_EQ(calls, (Calls{"input", "pointer", "a.update", "routine.frame", "a.late", "draw",
                            "routine.end"}));
}

TEST(FrameOrder, StepsFollowTheScaledClockAndStopAtTimeScaleZero) {
    World world;
    Time& t = world.GetTime();
    for (int i = 0; i < 60; ++i) world.RunFrame(1.0 / 60);
    EXPECT_EQ(t.PhysicsStepCount, 50);  // 50 Hz against 60 frames a second

    t.TimeScale = 0;
    for (int i = 0; i < 60; ++i) world.RunFrame(1.0 / 60);
    EXPECT_EQ(t.PhysicsStepCount, 50);
    EXPECT_NEAR(t.RealTime, 2.0, 1e-9);
    EXPECT_NEAR(t.ScaledTime, 1.0, 1e-9);

    t.TimeScale = 2;
    for (int i = 0; i < 30; ++i) world.RunFrame(1.0 / 60);
    EXPECT_EQ(t.PhysicsStepCount, 100);
}

TEST(FrameOrder, ComponentAddedDuringUpdateStartsNextFrame) {
    Calls calls;
    World world;
    struct Spawner : Component {
        Calls* calls;
        void OnUpdate() override {
            if (Owner().Components().size() == 1) Owner().AddComponent<Recorder>(*calls, "b");
        }
    };
    Object* o = world.CreateObject("o");
    o->AddComponent<Spawner>()->calls = &calls;
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(calls, (Calls{"b.create", "b.enable"}));
    calls.clear();
    world.RunFrame(1.0 / 60);  // 2/60 s banked: one physics step owed, after b has started
    EXPECT_EQ(calls, (Calls{"b.start", "b.fixed", "b.update", "b.late"}));
}

TEST(FrameOrder, HooksKeepCreationOrderWhenOthersDieMidFrame) {
    Calls calls;
    World world;
    struct Quiet : Component {};  // no per-frame hooks: the world stops asking it
    struct Killer : Component {
        Object* victim = nullptr;
        void OnUpdate() override {
            if (victim && GetWorld().GetTime().FrameCount == 2)
                GetWorld().DestroyImmediately(victim);
        }
    };
    world.CreateObject("a")->AddComponent<Recorder>(calls, "a");
    world.CreateObject("q")->AddComponent<Quiet>();
    auto* killer = world.CreateObject("k")->AddComponent<Killer>();
    killer->victim = world.CreateObject("b");
    killer->victim->AddComponent<Recorder>(calls, "b");
    world.CreateObject("q2")->AddComponent<Quiet>();
    world.CreateObject("c")->AddComponent<Recorder>(calls, "c");
    world.GetTime().TimeScale = 0;  // no physics steps: updates only
    world.RunFrame(1.0 / 60);
    calls.clear();
    world.RunFrame(1.0 / 60);  // b goes at once, in the middle of the update pass
    EXPECT_EQ(calls, (Calls{"a.update", "b.disable", "b.destroy", "c.update", "a.late", "c.late"}));
    calls.clear();
    world.CreateObject("d")->AddComponent<Recorder>(calls, "d");
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(calls, (Calls{"d.create", "d.enable", "d.start", "a.update", "c.update", "d.update",
                            "a.late", "c.late", "d.late"}));
}

// A type's per-frame hooks are known from the type itself when it is made: an override that also
// runs the base's empty body keeps being called, a hook overridden by a base class counts for
// the classes derived from it, and components made by name from the registry tick the same.
struct CallsBase : Component {
    int Updates = 0;
    void OnUpdate() override {
        ++Updates;
        Component::OnUpdate();
    }
};
struct LateBase : Component {
    int Lates = 0;
    void OnLateUpdate() override { ++Lates; }
};
struct LateDerived : LateBase {};
NR_COMPONENT_NAMED(CallsBase, "FrameOrderCallsBase");

TEST(FrameOrder, HooksAreTheOnesTheTypeOverridesThroughAnyBase) {
    World world;
    auto* callsBase = world.CreateObject("a")->AddComponent<CallsBase>();
    auto* derived = world.CreateObject("b")->AddComponent<LateDerived>();
    auto* byName = static_cast<CallsBase*>(
        world.CreateObject("c")->AddComponent(ComponentRegistry::Create("FrameOrderCallsBase")));
    for (int i = 0; i < 3; ++i) world.RunFrame(1.0 / 60);
    EXPECT_EQ(callsBase->Updates, 3);
    EXPECT_EQ(derived->Lates, 3);
    EXPECT_EQ(byName->Updates, 3);
}

TEST(Lifecycle, ActivationEnablingAndDeferredDestruction) {
    Calls calls;
    World world;
    Object* parent = world.CreateObject("p");
    Object* child = world.CreateObject("c", parent);
    parent->SetActive(false);
    child->AddComponent<Recorder>(calls, "c");
    EXPECT_TRUE(calls.empty()) << "nothing wakes on an inactive object";
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(calls, (Calls{"c.create", "c.enable"}));
    calls.clear();
    child->GetComponent<Recorder>()->SetEnabled(false);
    child->GetComponent<Recorder>()->SetEnabled(true);
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(calls, (Calls{"c.disable", "c.enable", "c.disable", "c.enable"}));

    calls.clear();
    Weak<Object> weakChild = child;
    Weak<Recorder> weakRecorder = child->GetComponent<Recorder>();
    world.Destroy(parent);
    EXPECT_TRUE(weakChild) << "destruction waits for the end of the frame";
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(calls, (Calls{"c.start", "c.update", "c.late", "c.disable", "c.destroy"}));
    EXPECT_FALSE(weakChild);
    EXPECT_FALSE(weakRecorder);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(Lifecycle, SceneReplacementKeepsOnlyObjectsMarkedToSurvive) {
    World world;
    Object* kept = world.CreateObject("kept");
    Object* inner = world.CreateObject("inner");
    Object* gone = world.CreateObject("gone");
    world.CreateObject("child", kept);
    inner->SetParent(gone);
    world.KeepAcrossScenes(inner);  // moved out to the root to survive
    world.KeepAcrossScenes(kept);
    Weak<Object> weakGone = gone;
    world.DestroySceneObjects();
    EXPECT_FALSE(weakGone);
    ASSERT_EQ(world.Roots().size(), 2u);
    EXPECT_EQ(world.Find("kept/child")->Name(), "child");
    EXPECT_EQ(world.Find("inner"), inner);
}

TEST(Lifecycle, HookThatThrowsIsLoggedAndTheFrameGoesOn) {
    Calls calls;
    World world;
    struct Thrower : Component {
        void OnUpdate() override { throw std::runtime_error("boom"); }
    };
    world.CreateObject("t")->AddComponent<Thrower>();
    world.CreateObject("r")->AddComponent<Recorder>(calls, "r");
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(calls, (Calls{"r.create", "r.enable", "r.start", "r.update", "r.late"}));
}

// Worlds die in any order (a test fixture's and a scene's, say): the current one is always the
// most recently made of those still alive, never a freed one.
TEST(Lifecycle, CurrentWorldIsTheNewestLiveOneWhateverOrderWorldsDieIn) {
    World* before = World::Current();
    auto first = std::make_unique<World>();
    EXPECT_EQ(World::Current(), first.get());
    first.reset();
    EXPECT_EQ(World::Current(), before) << "a freed world stays current";

    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    auto c = std::make_unique<World>();
    World detached{World::Detached{}};
    EXPECT_EQ(World::Current(), c.get()) << "a detached world never becomes current";
    b.reset();  // from the middle
    EXPECT_EQ(World::Current(), c.get());
    c.reset();
    EXPECT_EQ(World::Current(), a.get()) << "the world made before the freed one";
    a.reset();
    EXPECT_EQ(World::Current(), before);
}

// OnDestroy hooks that reach their world through Current() still find it while it tears down.
TEST(Lifecycle, WorldIsCurrentWhileItsObjectsAreDestroyed) {
    World* seen = nullptr;
    struct Watcher : Component {
        explicit Watcher(World** seen) : Seen(seen) {}
        void OnDestroy() override { *Seen = World::Current(); }
        World** Seen;
    };
    auto outer = std::make_unique<World>();
    World* inner = nullptr;
    {
        World world;
        inner = &world;
        world.CreateObject("w")->AddComponent<Watcher>(&seen);
    }
    EXPECT_EQ(seen, inner);
    EXPECT_EQ(World::Current(), outer.get());
}

TEST(Hierarchy, TransformsComposeThroughParents) {
    World world;
    Object* parent = world.CreateObject("p");
    Object* child = world.CreateObject("c", parent);
    parent->SetPosition({10, 0});
    parent->SetRotation(90);
    child->SetLocalPosition({1, 0});
    EXPECT_NEAR(child->Position().x, 10, 1e-5);
    EXPECT_NEAR(child->Position().y, 1, 1e-5);
    child->SetPosition({10, 3});
    EXPECT_NEAR(child->LocalPosition().x, 3, 1e-5);
    EXPECT_NEAR(child->LocalPosition().y, 0, 1e-5);
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->Position().y, 3, 1e-5);
    EXPECT_NEAR(child->Rotation(), 90, 1e-5);

    // World positions are kept between reads; moving, turning or scaling an ancestor, or
    // changing parents, must show in the next read.
    Object* grand = world.CreateObject("g", child);
    grand->SetLocalPosition({0, 1});
    // The child stands at (10, 3) turned by 90 degrees: one unit up is one unit left.
    EXPECT_NEAR(grand->Position().x, 9, 1e-5);
    child->SetLocalScale({2, 2});
    EXPECT_NEAR(grand->Position().x, 8, 1e-5);
    child->SetLocalRotation(-90);
    EXPECT_NEAR(grand->Position().x, 12, 1e-4);
    EXPECT_NEAR(grand->Position().y, 3, 1e-4);
    EXPECT_NEAR(grand->InverseTransformPoint(grand->Position()).x, 0, 1e-4);
    grand->SetParent(nullptr, true);
    EXPECT_NEAR(grand->Position().y, grand->LocalPosition().y, 1e-6);

    Object* a = world.CreateObject("a", parent);
    Object* b = world.CreateObject("b", parent);
    b->SetAsFirstSibling();
    EXPECT_EQ(parent->Children(), (std::vector<Object*>{b, a}));
    a->SetParent(b);
    b->SetParent(a);  // would make a loop: refused
    EXPECT_EQ(a->Parent(), b);
    EXPECT_EQ(parent->Find("b/a"), a);
}

}  // namespace
}  // namespace Engine
