// The simulated ad networks: loads that take their time and finish on the network's thread,
// fills that fail first or run dry, the profile and its fallback, the full-screen test ad that
// holds the game and its sound, and banner strips that show only once loaded.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/app/launch_options.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/diag/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/world.hpp"
#include "platform/ad_network/ad_draw.hpp"
#include "platform/ad_network/ad_profile.hpp"
#include "platform/ad_network/ad_worker.hpp"
#include "platform/ad_network/test_ad_screen.hpp"
#include "platform/ad_network/test_banner.hpp"
#include "platform/ad_network_a/mobile_ads.hpp"
#include "platform/ad_network_b/placements.hpp"

namespace {

using namespace Platform;

// Steps the simulated networks by hand and checks what reaches the game. The worker clock, the
// fill draw and the profile parser are tested alone first; the fixture then runs both networks in
// a world where every request fills after exactly one second, so counting quarter-second frames
// tells which side of a load a test is on. Mobile ads callbacks come on another thread, so their
// tests use atomics or a mutex, while placements report on the main thread to a plain listener.
// Profile and network state is static, so the fixture resets it before and after each test.
TEST(AdWorkerTest, JobsRunOnTheWorkerThreadOnceTheClockReachesThem) {
    AdWorker worker;
    // No lock guards this list although the worker thread fills it: the test reads it only after
    // Advance has returned, when the due jobs have run.
    std::vector<int> order;
    // Starts true and can only be cleared, so a single job run on the main thread is enough to
    // fail the check at the end.
    std::atomic<bool> onOtherThread{true};
    const auto main = std::this_thread::get_id();
    auto job = [&](int n) {
        return [&, n] {
            if (std::this_thread::get_id() == main) onOtherThread = false;
            order.push_back(n);
        };
    };
    // The job due last is posted first, so the expected order can only come from sorting by due
    // time.
    worker.Post(2, job(2));
    worker.Post(1, job(1));
    worker.Post(1, job(11));  // same time: in the order posted
    worker.Advance(0.5);
    EXPECT_TRUE(order.empty());
    worker.Advance(1);
    EXPECT_EQ(order, (std::vector<int>{1, 11}));
    // A job that posts another for no later than now: both have run when Advance returns.
    worker.Post(1.5, [&] {
        order.push_back(15);
        worker.Post(worker.Now(), job(16));
    });
    worker.Advance(3);
    // 16 comes after 2, so Now() read inside the job due at 1.5 is already at least 2: the clock
    // stands ahead of the job's own time while Advance(3) works through the queue.
    EXPECT_EQ(order, (std::vector<int>{1, 11, 15, 2, 16}));
    EXPECT_TRUE(onOtherThread);
    worker.Advance(2);  // the clock never goes back
    EXPECT_DOUBLE_EQ(worker.Now(), 3);
    worker.Post(4, job(4));
    worker.Reset();  // dropped, never run
    worker.Advance(10);
    // Still 1, 11, 15, 2 and 16. The clock has passed 4, so job 4 would have made it six had Reset
    // kept it.
    EXPECT_EQ(order.size(), 5u);
}

TEST(AdDrawTest, LoadsFailFirstFillByChanceAndRunDry) {
    // Each profile below has a fill of exactly 0 or 1, so the expected fills do not hang on the
    // seed; the latency drawn is checked only against its bounds.
    std::mt19937 random(3);
    struct Case {
        AdFormatProfile profile;
        std::vector<bool> fills;
    };
    AdFormatProfile failTwice;
    failTwice.fill = 1;
    failTwice.failFirst = 2;
    failTwice.error = "Network error";
    AdFormatProfile twoInStock;
    twoInStock.fill = 1;
    twoInStock.inventory = 2;
    AdFormatProfile never;
    never.fill = 0;
    const Case cases[] = {{failTwice, {false, false, true, true}},
                          {twoInStock, {true, true, false, false}},
                          {never, {false, false, false}}};
    for (const Case& c : cases) {
        // The draw counts the requests it has served, so each case needs its own: failures or
        // stock used up in one case would shift the next.
        AdDraw draw;
        std::vector<bool> fills;
        for (std::size_t i = 0; i < c.fills.size(); ++i) {
            AdOutcome outcome = draw.Next(c.profile, random);
            fills.push_back(outcome.fill);
            EXPECT_GE(outcome.seconds, c.profile.latencyMin);
            EXPECT_LE(outcome.seconds, c.profile.latencyMax);
            if (!outcome.fill) {
                EXPECT_FALSE(outcome.error.empty());
            }
        }
        EXPECT_EQ(fills, c.fills);
    }
    // The first two requests use up the stock of two. The third fails even with a fill of 1, and
    // its error names the empty stock as the reason.
    AdDraw dry;
    dry.Next(twoInStock, random);
    dry.Next(twoInStock, random);
    EXPECT_EQ(dry.Next(twoInStock, random).error, "No fill: the test inventory has run dry");
}

TEST(AdProfileTest, AProfileFileThatDoesNotParseLeavesTheBuiltInOne) {
    AdsProfile profile;
    std::string error;
    EXPECT_TRUE(AdsProfile::Parse(R"({"seed": 5, "mobileAds": {"banner": {"fill": 0.25}}})",
                                  profile, &error));
    EXPECT_EQ(profile.seed, 5u);
    EXPECT_FLOAT_EQ(profile.mobileAds.banner.fill, 0.25f);
    EXPECT_FLOAT_EQ(profile.mobileAds.interstitial.fill, 0.9f);  // what it does not say stays
    // In turn: JSON that breaks off, an array where an object belongs, an unknown key and a seed
    // of the wrong type.
    for (const char* bad : {"{", "[]", R"({"mobileAds": {"unknown": 1}})", R"({"seed": "x"})"}) {
        SCOPED_TRACE(bad);
        AdsProfile untouched;
        // A value that differs from the parsed seeds, so a Parse that wrote to the profile before
        // finding the fault would show.
        untouched.seed = 77;
        EXPECT_FALSE(AdsProfile::Parse(bad, untouched, &error));
        EXPECT_EQ(untouched.seed, 77u);
        EXPECT_FALSE(error.empty());
    }
    // Through --ads-profile: a missing or broken file is logged and the built-in profile serves.
    Engine::LaunchOptions::Set("ads-profile", "/nonexistent/profile.json");
    AdsProfile::Reload();
    // The capture opens after Reload and still sees the path, so the file is read when Current()
    // is asked for the profile, not by Reload itself.
    Engine::Log::Capture log;
    Engine::Log::SetQuiet(true);
    EXPECT_FLOAT_EQ(AdsProfile::Current().mobileAds.interstitial.fill, 0.9f);
    EXPECT_TRUE(log.Contains("/nonexistent/profile.json"));
    Engine::Log::SetQuiet(false);
    // The option goes before the last Reload, so the next test to ask for the profile does not
    // read the missing path again.
    Engine::LaunchOptions::ClearValues();
    AdsProfile::Reload();
}

TEST(AdProfileTest, TheShippedProfileFillsMostRequestsAfterASecondOrTwo) {
    // Drops a profile that another test may have put in place with Set, so the limits below are
    // checked on the one loaded by default.
    AdsProfile::Reload();
    const AdsProfile& profile = AdsProfile::Current();
    for (const AdNetworkProfile* network : {&profile.mobileAds, &profile.placements}) {
        for (const AdFormatProfile* format :
             {&network->interstitial, &network->rewarded, &network->banner}) {
            EXPECT_GE(format->fill, 0.75f);
            EXPECT_GE(format->latencyMin, 0.5f);
            EXPECT_LE(format->latencyMax, 2.5f);
        }
    }
}

// Gives each test a fresh world, cleared networks and a profile without chance in it. Nothing
// moves until a test calls Frames, so every wait is an exact number of frames.
class AdNetworksTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdsProfile profile;
        for (AdNetworkProfile* network : {&profile.mobileAds, &profile.placements}) {
            // Two seconds is eight default frames: twelve frames earn the reward, and closing
            // after one counts as skipped.
            network->rewardSeconds = 2;
            for (auto* format : {&network->interstitial, &network->rewarded, &network->banner}) {
                format->fill = 1;
                // Equal bounds leave one possible latency. A load is still out after three frames
                // (0.75 s) and done after five (1.25 s).
                format->latencyMin = format->latencyMax = 1;
            }
        }
        AdsProfile::Set(profile);
        MobileAds::ResetForTests();
        Placements::ResetForTests();
        // The world takes ownership of the system; audio only borrows it to read the pause state,
        // and must not be used once the world is gone.
        audio = static_cast<Engine::AudioSystem*>(world.AddSystem(
            std::make_unique<Engine::AudioSystem>(Engine::AudioSystem::Output::None)));
    }
    void TearDown() override {
        MobileAds::ResetForTests();
        Placements::ResetForTests();
        AdsProfile::Reload();
    }
    void Frames(int n, double seconds = 0.25) {
        for (int i = 0; i < n; ++i) world.RunFrame(seconds);
    }
    // Closes the ad the way a player would, through the button's click. A failed ASSERT leaves
    // only this helper, so the calling test carries on. Callers run frames afterwards before they
    // check what closing did.
    void PressClose() {
        TestAdScreen* screen = TestAdScreen::Current();
        ASSERT_NE(screen, nullptr);
        Engine::Object* close = screen->Owner().Find("Close");
        ASSERT_NE(close, nullptr);
        close->GetComponent<Engine::Button>()->Click();
    }

    Engine::World world;
    Engine::AudioSystem* audio = nullptr;
};

TEST_F(AdNetworksTest, AMobileAdsLoadCompletesOnTheNetworksThreadAfterItsLatency) {
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    std::shared_ptr<MobileAds::InterstitialAd> loaded;
    const auto main = std::this_thread::get_id();
    MobileAds::InterstitialAd::Load("unit", {}, [&](auto ad, auto error) {
        ++calls;
        onMain = std::this_thread::get_id() == main;
        EXPECT_FALSE(error);
        loaded = ad;
    });
    Frames(3);  // 0.75 s
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 1);
    // onMain also starts false, so this check has meaning only because calls is already known to
    // be 1.
    EXPECT_FALSE(onMain);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->CanShowAd());
    // The dispatcher runs what it is handed on the main thread, in the next frame.
    bool ran = false;
    MobileAds::MainThreadDispatcher::Enqueue([&] { ran = std::this_thread::get_id() == main; });
    // Enqueue was called on the main thread and still must not run the job in place; it waits for
    // the next frame.
    EXPECT_FALSE(ran);
    Frames(1);
    EXPECT_TRUE(ran);
}

// No frame runs here: a request is recorded when it is made, with the configuration of that
// moment. The first one therefore stays untagged after SetRequestConfiguration.
TEST_F(AdNetworksTest, EveryMobileAdsRequestCarriesTheTagsSetBeforeIt) {
    MobileAds::InterstitialAd::Load("a", {}, [](auto, auto) {});
    MobileAds::SetRequestConfiguration({true});
    MobileAds::RewardedAd::Load("b", {}, [](auto, auto) {});
    auto banner =
        MobileAds::BannerView::Create("c", MobileAds::StandardBanner, MobileAds::AdPosition::Top);
    banner->LoadAd({});
    auto requests = MobileAds::Requests();
    // Stops the test on a wrong count, since the checks below index up to 2.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[0].childDirected);
    EXPECT_EQ(requests[1].format, "rewarded");
    EXPECT_TRUE(requests[1].childDirected);
    EXPECT_TRUE(requests[2].childDirected);
}

TEST_F(AdNetworksTest, AFullScreenTestAdHoldsTheGameAndItsSoundUntilClosed) {
    std::shared_ptr<MobileAds::RewardedAd> ad;
    MobileAds::RewardedAd::Load("unit", {}, [&](auto loaded, auto) { ad = loaded; });
    Frames(5);
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    std::mutex mutex;
    // Takes the lock because these callbacks may come from the network's thread.
    auto note = [&](const char* e) {
        std::lock_guard lock(mutex);
        events.push_back(e);
    };
    ad->OnAdFullScreenContentOpened = [&] { note("opened"); };
    ad->OnAdFullScreenContentClosed = [&] { note("closed"); };
    ad->OnAdFullScreenContentFailed = [&](const MobileAds::AdError&) { note("failed"); };
    // Any value but 1 will do: the check after closing then tells the old scale being put back
    // from a plain reset to 1.
    world.GetTime().TimeScale = 0.5;
    ad->Show([&] { note("reward"); });
    EXPECT_FALSE(ad->CanShowAd());
    ASSERT_NE(TestAdScreen::Current(), nullptr);
    // No frame has run since Show, so the hold on time and sound takes effect within the call.
    EXPECT_EQ(world.GetTime().TimeScale, 0);
    EXPECT_TRUE(audio->Paused());
    const double scaled = world.GetTime().ScaledTime;
    // TimeScale is 0 here, yet the reward is earned, so the ad screen counts unscaled seconds.
    Frames(12);                                     // three seconds: the reward is earned after two
    EXPECT_EQ(world.GetTime().ScaledTime, scaled);  // the game below did not advance
    PressClose();
    Frames(2);
    EXPECT_EQ(TestAdScreen::Current(), nullptr);
    EXPECT_EQ(world.GetTime().TimeScale, 0.5);
    EXPECT_FALSE(audio->Paused());
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "reward", "closed"}));
    // The second Show goes to the failed callback instead of opening a screen, and the null reward
    // callback is not needed for that.
    ad->Show(nullptr);  // an ad shows once
    Frames(1);
    EXPECT_EQ(events.back(), "failed");
}

TEST_F(AdNetworksTest, BannerStripsShowOnlyOnceLoadedAndHideOnRequest) {
    auto banner = MobileAds::BannerView::Create("unit", MobileAds::StandardBanner,
                                                MobileAds::AdPosition::Bottom);
    std::atomic<int> loaded{0};
    banner->OnBannerAdLoaded = [&] { ++loaded; };
    banner->LoadAd({});
    // Asking before the load has finished leaves the strip hidden; the same call after five frames
    // shows it.
    banner->Show();
    EXPECT_FALSE(banner->Visible());
    Frames(5);
    EXPECT_EQ(loaded, 1);
    banner->Show();
    EXPECT_TRUE(banner->Visible());
    banner->Hide();
    EXPECT_FALSE(banner->Visible());
    banner->Destroy();
    Frames(1);
    // The test still holds the banner after Destroy, so the call is valid but no longer brings the
    // strip back.
    banner->Show();
    EXPECT_FALSE(banner->Visible());
}

// Takes all three listener roles and writes each report as one string into a single list, so tests
// can check the order between initialisation, loads and shows. The fields have no lock, which
// relies on reports coming on the main thread.
class RecordingListener : public Placements::InitializationListener,
                          public Placements::LoadListener,
                          public Placements::ShowListener {
public:
    std::vector<std::string> reports;
    // Holds the thread of the latest report only.
    std::thread::id thread;
    void Note(std::string r) {
        thread = std::this_thread::get_id();
        reports.push_back(std::move(r));
    }
    void OnInitializationComplete() override { Note("init"); }
    void OnInitializationFailed(Placements::InitializationError, const std::string& m) override {
        Note("init failed: " + m);
    }
    void OnAdLoaded(const std::string& p) override { Note("loaded " + p); }
    void OnAdFailedToLoad(const std::string& p, Placements::LoadError,
                          const std::string& m) override {
        Note("load failed " + p + ": " + m);
    }
    void OnShowFailure(const std::string& p, Placements::ShowError, const std::string& m) override {
        // The message is left out, so expected lists do not depend on its wording.
        Note("show failed " + p);
    }
    void OnShowStart(const std::string& p) override { Note("start " + p); }
    void OnShowClick(const std::string& p) override { Note("click " + p); }
    void OnShowComplete(const std::string& p, Placements::ShowCompletionState s) override {
        Note(std::string("complete ") + p +
             (s == Placements::ShowCompletionState::Completed ? " completed" : " skipped"));
    }
};

TEST_F(AdNetworksTest, PlacementsReportOnTheMainThreadInTheFrameAfterTheLoad) {
    RecordingListener listener;
    Placements::Initialize("game", false, &listener);
    Placements::Load("rewarded", &listener);
    Placements::Show("rewarded", &listener);  // not loaded yet
    // 1.5 s: the load ends at one second and the rest leaves room for the frame that delivers the
    // report.
    Frames(6);
    EXPECT_EQ(listener.reports,
              (std::vector<std::string>{"show failed rewarded", "init", "loaded rewarded"}));
    EXPECT_EQ(listener.thread, std::this_thread::get_id());
    Placements::Show("rewarded", &listener);
    Frames(1);
    PressClose();  // after a quarter of a second: skipped
    Frames(2);
    Placements::Show("rewarded", &listener);  // shown once
    Frames(1);
    EXPECT_EQ(listener.reports,
              (std::vector<std::string>{"show failed rewarded", "init", "loaded rewarded",
                                        "start rewarded", "complete rewarded skipped",
                                        "show failed rewarded"}));
}

TEST_F(AdNetworksTest, AForgottenListenerHearsNothingMore) {
    RecordingListener listener;
    Placements::Load("interstitial", &listener);
    Frames(3);
    // The listener has three bases, which may sit at different addresses, so the cast picks the
    // one Load was given. At 0.75 s the load is still out; the four frames after it run well past
    // its end.
    Placements::Forget(static_cast<Placements::LoadListener*>(&listener));
    Frames(4);
    EXPECT_TRUE(listener.reports.empty());
}

TEST_F(AdNetworksTest, PlacementsRecordThePrivacyModeWithEveryRequest) {
    RecordingListener listener;
    Placements::MetaData privacy("privacy");
    privacy.Set("mode", "app");
    Placements::SetMetaData(privacy);
    Placements::Initialize("game", false, &listener);
    Placements::Load("interstitial", &listener);
    EXPECT_EQ(Placements::GetMetaData("privacy", "mode"), "app");
    for (const auto& request : Placements::Requests()) EXPECT_EQ(request.privacyMode, "app");
    // Initialize and Load each count as a request. The count also keeps the loop above from
    // passing on an empty list.
    EXPECT_EQ(Placements::Requests().size(), 2u);
}

}  // namespace
