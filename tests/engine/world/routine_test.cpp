// Stepped routines: their waits, and that they never outlive their component.
#include <gtest/gtest.h>

#include "engine/world/world.hpp"

namespace Engine {
namespace {

// Sixty of these make one second, which the counts of 59 and 60 frames below rely on.
constexpr double kFrame = 1.0 / 60;

// Routines are started on a component and end with it, so an empty one is enough to own them.
struct Host : Component {};

// Counts how far a routine got; shared so it can be read after the component is gone.
struct Progress {
    int steps = 0;
    bool done = false;
};

// The routine keeps a reference, not a copy, so the Progress must live until the routine has
// finished.
Routine WaitScaled(Progress& p, double seconds) {
    co_await WaitSeconds{seconds};
    p.done = true;
}

Routine WaitReal(Progress& p, double seconds) {
    co_await WaitRealSeconds{seconds};
    p.done = true;
}

// The shared pointer is taken by value and so is held by the coroutine itself; the counter stays
// readable whichever side goes first.
Routine CountFrames(std::shared_ptr<Progress> p) {
    for (;;) {
        // Counting comes before the wait, so the start itself is step 1 and each resumption adds
        // one.
        ++p->steps;
        co_await NextFrame{};
    }
}

TEST(Routines, RunAtOnceUpToTheFirstWait) {
    World world;
    auto* host = world.CreateObject("h")->AddComponent<Host>();
    auto p = std::make_shared<Progress>();
    RoutineHandle h = host->StartRoutine(CountFrames(p));
    EXPECT_EQ(p->steps, 1);
    EXPECT_TRUE(h.IsRunning());
    world.RunFrame(kFrame);
    world.RunFrame(kFrame);
    // One step at the start and one for each of the two frames.
    EXPECT_EQ(p->steps, 3);
    host->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    world.RunFrame(kFrame);
    EXPECT_EQ(p->steps, 3);
}

TEST(Routines, ScaledWaitsPauseAtTimeScaleZeroButRealWaitsDoNot) {
    World world;
    auto* host = world.CreateObject("h")->AddComponent<Host>();
    Progress scaled, real;
    host->StartRoutine(WaitScaled(scaled, 1.0));
    host->StartRoutine(WaitReal(real, 1.0));
    // Time stops before the first frame, so the scaled wait has gained nothing when the real one
    // ends after 60 frames.
    world.GetTime().TimeScale = 0;
    for (int i = 0; i < 60; ++i) world.RunFrame(kFrame);
    EXPECT_FALSE(scaled.done);
    EXPECT_TRUE(real.done);
    world.GetTime().TimeScale = 1;
    // 59 frames give about 0.983 scaled seconds, just short of the wait.
    for (int i = 0; i < 59; ++i) world.RunFrame(kFrame);
    EXPECT_FALSE(scaled.done);
    world.RunFrame(kFrame);
    EXPECT_TRUE(scaled.done) << "exactly one scaled second after 60 frames";
}

TEST(Routines, StopWithTheirComponentAndNeverRunAfterIt) {
    World world;
    Object* o = world.CreateObject("h");
    auto* host = o->AddComponent<Host>();
    auto p = std::make_shared<Progress>();
    host->StartRoutine(CountFrames(p));
    world.RunFrame(kFrame);
    // Destroys the component alone; its object stays. The removal is deferred, so the count is
    // read after the next frame and not here.
    world.Destroy(host);
    world.RunFrame(kFrame);  // the routine still resumes at step 5 of this frame
    int atDestruction = p->steps;
    for (int i = 0; i < 5; ++i) world.RunFrame(kFrame);
    EXPECT_EQ(p->steps, atDestruction);
    // An unchanged count could also mean a routine that is parked for good; this shows that the
    // world has let go of it.
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST(Routines, StopWhenTheirObjectBecomesInactive) {
    World world;
    Object* o = world.CreateObject("h");
    auto* host = o->AddComponent<Host>();
    auto p = std::make_shared<Progress>();
    host->StartRoutine(CountFrames(p));
    // Going inactive ends the routine, and becoming active again does not revive it: the count
    // stays at the one step made at the start.
    o->SetActive(false);
    o->SetActive(true);
    world.RunFrame(kFrame);
    EXPECT_EQ(p->steps, 1);
}

TEST(Routines, WaitForConditionsAndForOtherRoutines) {
    World world;
    auto* host = world.CreateObject("h")->AddComponent<Host>();
    bool flag = false;
    std::vector<std::string> log;
    // A coroutine lambda reads its captures from the lambda object, so `child` and `parent` are
    // named locals that outlive the routines made from them.
    auto child = [&]() -> Routine {
        log.push_back("child begins");
        co_await WaitUntil{[&] { return flag; }};
        log.push_back("child ends");
    };
    auto parent = [&]() -> Routine {
        log.push_back("parent begins");
        co_await child();
        log.push_back("parent resumes");
    };
    host->StartRoutine(parent());
    world.RunFrame(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"}));
    flag = true;
    // One frame is enough for both: the condition holds, the child ends, and the parent goes on in
    // the same frame.
    world.RunFrame(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins", "child ends",
                                             "parent resumes"}));
}

TEST(Routines, AFailingRoutineIsLoggedAndEnds) {
    World world;
    auto* host = world.CreateObject("h")->AddComponent<Host>();
    auto failing = []() -> Routine {
        // The wait moves the throw out of StartRoutine and into RunFrame, which must return
        // normally all the same.
        co_await NextFrame{};
        throw std::runtime_error("broken");
    };
    RoutineHandle h = host->StartRoutine(failing());
    world.RunFrame(kFrame);
    EXPECT_FALSE(h.IsRunning());
}

}  // namespace
}  // namespace Engine
