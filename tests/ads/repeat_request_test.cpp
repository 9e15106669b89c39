// The retry scheduler: the back-off law and its log lines, pending retries that stand, the
// routine that ends and starts again, and polls that wait in scaled time.
#include "ads/repeat_request.hpp"

#include <gtest/gtest.h>

#include "tests/ads/ads_fixture.hpp"

namespace {

using Pelluca::Ads::RepeatRequest;

// Each test drives the scheduler by moving the fixture's clock with Advance and then reads what
// came of it: the load counter, the captured log lines or the record itself.
class RepeatRequestTest : public Tests::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        scheduler = RepeatRequest::Instance();
        ASSERT_NE(scheduler, nullptr);
        // The only record a test starts with, so Records()[0] below is this one: first delay 60 s,
        // growth factor 1.2.
        scheduler->Add("Interst", 60, 1.2f);
    }
    // Fails once, then keeps failing while `failures` lasts: the adapter's load-failure path.
    void Load() {
        ++loads;
        // The post-decrement makes failures = 2 give two failing loads and then a good one, which
        // books no retry. The counter is then -1, so a test sets it again before it wants another
        // failure.
        if (failures-- > 0) scheduler->Repeat("Interst", true, [this] { Load(); });
    }

    RepeatRequest* scheduler = nullptr;
    int loads = 0;
    int failures = 0;
};

TEST_F(RepeatRequestTest, TheDelayGrowsByTheFactorAndAStopBringsItBack) {
    Engine::Log::Capture log;
    failures = 2;
    Load();  // fails: due in 60 s
    Advance(59.5);
    EXPECT_EQ(loads, 1);
    Advance(1.5);
    EXPECT_EQ(loads, 2);  // fails again: due in 72 s
    // The second load ran between 59.5 and 61 s, so the third is due 72 s after that, at 131.5 s
    // or later. This step reaches 131 s, just short of it, and the next reaches 133 s.
    Advance(70);
    EXPECT_EQ(loads, 2);
    Advance(2);
    EXPECT_EQ(loads, 3);  // succeeds
    // Without this the next failure would wait 86.4 s. "Repeat STOP" is already in the log by now,
    // written when the third load left nothing pending.
    scheduler->Stop("Interst");
    failures = 1;
    Load();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "[info] ADS! Repeat Interst time: 60",
                               "[info] ADS! Repeat Interst time: 72", "[info] ADS! Repeat STOP",
                               "[info] ADS! Stop Interst", "[info] ADS! Repeat Interst time: 60"}));
}

TEST_F(RepeatRequestTest, RestartedRetriesFollowTheLawWithoutBound) {
    // With noRestart false a pending record is scheduled afresh with the next delay.
    Engine::Log::Capture log;
    // The clock stands still here, so the null callback never comes due. Each call multiplies the
    // delay by 1.2.
    for (int i = 0; i < 5; ++i) scheduler->Repeat("Interst", false, nullptr);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[info] ADS! Repeat Interst time: 60",
                                                     "[info] ADS! Repeat Interst time: 72",
                                                     "[info] ADS! Repeat Interst time: 86.4",
                                                     "[info] ADS! Repeat Interst time: 103.68",
                                                     "[info] ADS! Repeat Interst time: 124.416"}));
    // The last call replaces the due time instead of adding to it: 124.416 s from now, not the sum
    // of the five delays. The tolerance allows for float rounding.
    auto due = scheduler->Records()[0].endTime - now;
    EXPECT_NEAR(std::chrono::duration<double>(due).count(), 124.416, 1e-3);
}

TEST_F(RepeatRequestTest, APendingRetryStandsWhenNotRestarted) {
    int first = 0, second = 0;
    scheduler->Repeat("Interst", true, [&] { ++first; });
    Advance(30);
    // The capture opens after the first call, so an empty log shows that the second one was
    // dropped without a line.
    Engine::Log::Capture log;
    scheduler->Repeat("Interst", true, [&] { ++second; });
    EXPECT_TRUE(log.Lines().empty());
    // The clock is now at 61 s. Had the second call restarted the wait, nothing would run before
    // 90 s.
    Advance(31);  // due 60 s after the first call, not the second
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(scheduler->IsWork("Interst"));
}

TEST_F(RepeatRequestTest, StopOnAnIdleRecordRestoresTheDelayAndLogs) {
    scheduler->Repeat("Interst", true, nullptr);
    // A retry with no callback still comes due and leaves the record idle, but the grown delay
    // stays until Stop.
    Advance(61);
    ASSERT_FALSE(scheduler->IsWork("Interst"));
    EXPECT_FLOAT_EQ(scheduler->Records()[0].sec, 72);
    Engine::Log::Capture log;
    scheduler->Stop("Interst");
    EXPECT_TRUE(log.Contains("[info] ADS! Stop Interst"));
    EXPECT_FLOAT_EQ(scheduler->Records()[0].sec, 60);
}

TEST_F(RepeatRequestTest, UnknownKeysAndSecondRegistrationsChangeNothing) {
    Engine::Log::Capture log;
    scheduler->Add("Interst", 5, 3);  // the first registration stays
    scheduler->Repeat("Reward", true, [] {});
    scheduler->Stop("Reward");
    scheduler->Repeat("interst", true, [] {});  // keys compare exactly
    EXPECT_FALSE(scheduler->IsWork("Reward"));
    EXPECT_FALSE(scheduler->IsWork("interst"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FLOAT_EQ(scheduler->Records()[0].sec, 60);
    EXPECT_EQ(scheduler->Records().size(), 1u);
    EXPECT_FALSE(scheduler->Working());
}

TEST_F(RepeatRequestTest, TheLastRetryEndsTheRoutineInTheSamePollAndALaterOneStartsItAgain) {
    int runs = 0;
    scheduler->Repeat("Interst", true, [&] { ++runs; });
    EXPECT_TRUE(scheduler->Working());
    Engine::Log::Capture log;
    Advance(61);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[info] ADS! Repeat STOP"}));
    EXPECT_FALSE(scheduler->Working());
    scheduler->Repeat("Interst", true, [&] { ++runs; });
    EXPECT_TRUE(scheduler->Working());
    // No Stop came between the two retries, so the second waits 72 s, not 60.
    Advance(73);
    EXPECT_EQ(runs, 2);
}

TEST_F(RepeatRequestTest, ACallbackThatSchedulesItselfKeepsTheRoutineAlive) {
    failures = 3;
    Load();
    // The three delays plus 2 s of slack for the polls. Load books its next retry with noRestart
    // true from inside the callback, so the record must already count as idle when the callback
    // runs, or the booking would be dropped.
    Advance(60 + 72 + 86.4 + 2);
    EXPECT_EQ(loads, 4);
    EXPECT_FALSE(scheduler->Working());
}

TEST_F(RepeatRequestTest, PollsWaitInScaledTimeWhileDueTimesFollowTheWallClock) {
    int runs = 0;
    scheduler->Repeat("Interst", true, [&] { ++runs; });
    world.GetTime().TimeScale = 0;  // the house interstitial is open
    // The due time passes at 60 s, but no poll comes to notice it while scaled time stands still.
    Advance(120);
    EXPECT_EQ(runs, 0);
    world.GetTime().TimeScale = 1;
    Advance(1.25);  // the first poll after the pause runs the overdue retry
    EXPECT_EQ(runs, 1);
}

TEST_F(RepeatRequestTest, TheSchedulerSurvivesScenesAndIsMadeAgainWhenItsObjectHasGone) {
    Engine::Object& object = scheduler->Owner();
    EXPECT_EQ(object.Name(), "RepeatRequest(AtCode)");
    EXPECT_TRUE(object.KeptAcrossScenes());
    EXPECT_EQ(RepeatRequest::Instance(), scheduler);
    world.DestroySceneObjects();
    EXPECT_EQ(RepeatRequest::Instance(), scheduler);
    // The new scheduler knows none of the old registrations, so keys must be added again. The
    // fixture's pointer must not be used after this line.
    world.DestroyImmediately(&object);
    RepeatRequest* again = RepeatRequest::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Records().empty());
}

}  // namespace
