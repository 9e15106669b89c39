// The first network's adapter over the simulated SDK: the hop to the main thread, loads that
// start once, retries with their log lines, banners by position and the full-screen events in
// the order the network reports them.
#include "ads/google_ads.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "ads/repeat_request.hpp"
#include "engine/ui/button.hpp"
#include "platform/ad_network/test_ad_screen.hpp"
#include "tests/ads/ads_fixture.hpp"

namespace {

using Pelluca::Ads::BannerPos;
using Pelluca::Ads::GoogleAds;
using Pelluca::Ads::IAdsWrapper;
namespace Sdk = Platform::MobileAds;

// Drives `GoogleAds` over the simulated SDK and compares the order of its events with what the
// network reported. `Make` subscribes a recorder to each event, and every test then moves time
// with `Frame` or `Advance`, since loads, retries and queued reports progress only as frames run.
// With the fixture's profile a load answers after one second; its result is passed to the main
// thread and reaches the adapter in a following frame. Tests that need failures install another
// profile before calling `Make`, because `UseProfile` restarts the networks.
class GoogleAdsTest : public Tests::AdsFixture {
protected:
    // An empty unit id switches that format off, which lets a test watch one format without
    // requests or events from the others.
    void Make(std::string banner = "b", std::string interst = "i", std::string reward = "r") {
        ads = std::make_unique<GoogleAds>(banner, interst, reward);
        auto record = [this](const char* name) {
            // Captures `name` by value and the fixture by `this`, so the handlers stay valid after
            // `Make` returns and `record` is gone.
            return Core::BindLambda(name, [this, name](IAdsWrapper*) {
                events.push_back(name);
                if (std::this_thread::get_id() != main) offMain = true;
            });
        };
        ads->OnLoadedInterst.Add(record("loaded interst"));
        ads->OnInterstFailLoaded.Add(record("interst failed"));
        ads->OnRewardedLoaded.Add(record("loaded reward"));
        ads->OnFailLoadedRewarded.Add(record("reward failed"));
        ads->OnLoadedBanner.Add(record("loaded banner"));
        ads->OnFailLoadedBanner.Add(record("banner failed"));
        ads->OnInterstShow.Add(record("interst show"));
        ads->OnInterstClose.Add(record("interst close"));
        ads->OnRewardShow.Add(record("reward show"));
        ads->OnRewardClose.Add(record("reward close"));
        ads->OnRewarded.Add(record("rewarded"));
        // This event also carries the result of the start, so it needs a handler of its own.
        ads->OnIni.Add(Core::BindLambda(this, [this](IAdsWrapper*, bool ok) {
            events.push_back(ok ? "ini true" : "ini false");
        }));
    }
    int RequestsOf(const std::string& format) {
        int n = 0;
        for (const auto& r : Sdk::Requests()) n += r.format == format;
        return n;
    }
    void PressClose() {
        auto* screen = Platform::TestAdScreen::Current();
        // A fatal assertion leaves only this helper; the calling test carries on and has to notice
        // the missing close by its own checks.
        ASSERT_NE(screen, nullptr);
        screen->Owner().Find("Close")->GetComponent<Engine::Button>()->Click();
    }
    void TearDown() override {
        // The network is stopped while the adapter still exists. The adapter is freed here and not
        // by the destructor, because `events` is declared after `ads` and would be destroyed
        // before it.
        Sdk::ResetForTests();
        ads.reset();
        AdsFixture::TearDown();
    }

    std::unique_ptr<GoogleAds> ads;
    std::vector<std::string> events;
    // Taken while the fixture is constructed, on the thread that also runs the frames.
    std::thread::id main = std::this_thread::get_id();
    bool offMain = false;
};

TEST_F(GoogleAdsTest, CallbacksFromTheNetworksThreadReachTheAdapterOnlyInTheNextFrame) {
    Make("", "i", "");
    // The argument is not the result: `Ini(false)` here and `Ini(true)` in the next test both
    // report "ini true".
    ads->Ini(false);
    EXPECT_TRUE(ads->IsWaitInterst());
    // The load takes one second; run single frames until the network has answered.
    int frame = 0;
    // 200 frames of 1/60 second are about 3.3 seconds, well past the load time. A load that never
    // answers therefore ends the loop and fails at the assertion below instead of hanging.
    while (ads->IsWaitInterst() && frame < 200) {
        Frame();
        ++frame;
    }
    ASSERT_FALSE(ads->IsWaitInterst());   // cleared on the network's thread, before the hop
    EXPECT_FALSE(ads->IsInterstExist());  // the ad is not the adapter's yet
    EXPECT_EQ(events, (std::vector<std::string>{"ini true"}));
    Frame();
    EXPECT_TRUE(ads->IsInterstExist());
    EXPECT_EQ(events, (std::vector<std::string>{"ini true", "loaded interst"}));
    EXPECT_FALSE(offMain);
}

TEST_F(GoogleAdsTest, WithoutUnitsNothingIsRegisteredOrRequested) {
    Make("", "", "");
    ads->Ini(true);
    Advance(3);
    EXPECT_EQ(events, (std::vector<std::string>{"ini true"}));
    EXPECT_TRUE(ads->IsIni());
    EXPECT_TRUE(Sdk::Requests().empty());
    EXPECT_TRUE(Pelluca::Ads::RepeatRequest::Instance()->Records().empty());
    EXPECT_FALSE(ads->ShowInterst());
    EXPECT_FALSE(ads->ShowReward());
    EXPECT_FALSE(ads->ShowBanner(BannerPos::bottom));
    // Asked again after the shows, because showing the bottom banner can itself start a load when
    // there is a banner unit.
    EXPECT_TRUE(Sdk::Requests().empty());
}

TEST_F(GoogleAdsTest, EveryRequestIsChildDirectedAndALoadStartsOnce) {
    Make();
    ads->Ini(false);
    ads->RequestInterst();  // in flight
    ads->RequestRewarded();
    Advance(2);
    ads->RequestInterst();  // loaded and showable
    ads->RequestRewarded();
    // Banners do not follow the rule of the two full-screen formats, which ignore a request while
    // an ad is loading or loaded. That is why banner requests are not counted below.
    ads->RequestBanner(BannerPos::top);  // loaded: a new view, as after a failure
    EXPECT_EQ(RequestsOf("interstitial"), 1);
    EXPECT_EQ(RequestsOf("rewarded"), 1);
    for (const auto& r : Sdk::Requests()) EXPECT_TRUE(r.childDirected) << r.format;
}

TEST_F(GoogleAdsTest, TheBottomBannerIsAskedForByItsFirstShow) {
    Make("b", "", "");
    ads->Ini(false);
    Advance(2);
    EXPECT_TRUE(ads->IsBannerExist(BannerPos::top));
    // The refused show is what starts the load; `Ini` asked only for the top banner.
    EXPECT_FALSE(ads->ShowBanner(BannerPos::bottom));
    EXPECT_TRUE(ads->IsWaitBanner(BannerPos::bottom));
    EXPECT_FALSE(ads->ShowBanner(BannerPos::bottom));  // still loading
    Advance(2);
    EXPECT_TRUE(ads->ShowBanner(BannerPos::bottom));
    EXPECT_TRUE(ads->Banners().at(BannerPos::bottom)._bannerView->Visible());
    EXPECT_FALSE(ads->Banners().at(BannerPos::top)._bannerView->Visible());
    ads->HideBanner();
    EXPECT_FALSE(ads->Banners().at(BannerPos::bottom)._bannerView->Visible());
    // One request for the top and one for the bottom: the show made during the load added none.
    EXPECT_EQ(RequestsOf("banner"), 2);
}

TEST_F(GoogleAdsTest, FailedLoadsRetryWithTheGrowingDelayAndASuccessResetsIt) {
    Platform::AdsProfile profile = CertainProfile();
    profile.mobileAds.interstitial.failFirst = 2;
    profile.mobileAds.interstitial.error = "Network unreachable";
    UseProfile(profile);
    Make("", "i", "");
    Engine::Log::Capture log;
    ads->Ini(false);
    Advance(2);
    EXPECT_TRUE(log.Contains("OnInterstadLoad err: Network unreachable"));
    EXPECT_TRUE(log.Contains("ADS! Repeat Interst time: 60"));
    // Covers the 60-second wait and the one-second load, with a second to spare for the frames in
    // between. The next step does the same for 72, which is 60 times 1.2.
    Advance(62);
    EXPECT_TRUE(log.Contains("ADS! Repeat Interst time: 72"));
    Advance(74);
    EXPECT_TRUE(log.Contains("ADS! Stop Interst"));
    EXPECT_TRUE(ads->IsInterstExist());
    EXPECT_EQ(RequestsOf("interstitial"), 3);
    EXPECT_EQ(events, (std::vector<std::string>{"ini true", "interst failed", "interst failed",
                                                "loaded interst"}));
    // Back to the starting delay after the success, so a later failure would wait 60 seconds again
    // and not continue from 72.
    EXPECT_FLOAT_EQ(Pelluca::Ads::RepeatRequest::Instance()->Records()[0].sec, 60);
}

TEST_F(GoogleAdsTest, AClosedInterstitialIsReportedBeforeTheNextLoadStarts) {
    Make("", "i", "");
    ads->Ini(false);
    Advance(2);
    // Starts at -1 so that a handler that was never called cannot pass for a count.
    int requestsAtClose = -1;
    ads->OnInterstClose.Add(Core::BindLambda(
        this, [&](IAdsWrapper*) { requestsAtClose = RequestsOf("interstitial"); }));
    ASSERT_TRUE(ads->ShowInterst());
    EXPECT_FALSE(ads->ShowInterst());  // shown: not showable again
    Advance(1);
    PressClose();
    Advance(1);
    // Still the first request when the close is reported; the second one follows only after the
    // subscribers have run.
    EXPECT_EQ(requestsAtClose, 1);
    EXPECT_EQ(RequestsOf("interstitial"), 2);
    Advance(2);
    EXPECT_TRUE(ads->IsInterstExist());
    EXPECT_EQ(events, (std::vector<std::string>{"ini true", "loaded interst", "interst show",
                                                "interst close", "loaded interst"}));
}

TEST_F(GoogleAdsTest, TheRewardAndTheCloseArriveInTheOrderReported) {
    Make("", "", "r");
    ads->Ini(false);
    Advance(2);
    ASSERT_TRUE(ads->ShowReward());
    // The profile grants the reward after 3 seconds, so it is already earned when the ad is closed
    // and has to come first in the list.
    Advance(4);  // watched past the reward time
    PressClose();
    Advance(1);
    EXPECT_EQ(events, (std::vector<std::string>{"ini true", "loaded reward", "reward show",
                                                "rewarded", "reward close"}));
}

TEST_F(GoogleAdsTest, ABannerRetriedAfterAFailureHoldsTheNewViewLoaded) {
    Platform::AdsProfile profile = CertainProfile();
    profile.mobileAds.banner.failFirst = 1;
    UseProfile(profile);
    Make("b", "", "");
    ads->Ini(false);
    Advance(2);
    ASSERT_EQ(ads->Banners().at(BannerPos::top).isLoaded, false);
    // Kept for comparison, since the retry has to put a different view into the same position.
    auto failedView = ads->Banners().at(BannerPos::top)._bannerView;
    Advance(62);
    // Looked up only after the retry, so it shows the view and the loaded flag that the position
    // holds now.
    const auto& group = ads->Banners().at(BannerPos::top);
    EXPECT_EQ(group.isLoaded, true);
    EXPECT_NE(group._bannerView, failedView);
    EXPECT_FLOAT_EQ(Pelluca::Ads::RepeatRequest::Instance()->Records()[0].sec, 60);
    EXPECT_FALSE(Pelluca::Ads::RepeatRequest::Instance()->IsWork("Banner"));
}

TEST_F(GoogleAdsTest, ReportsForAnAdapterThatHasGoneAreDropped) {
    Make();
    ads->Ini(false);
    Advance(1);  // loads answered on the network's thread in the last frame, hops queued
    ads.reset();
    Advance(2);  // nothing reaches the freed adapter or its subscribers
    // `events` belongs to the fixture and outlives the adapter, so a report delivered late would
    // show up here as an extra entry.
    EXPECT_EQ(events, (std::vector<std::string>{"ini true"}));
}

}  // namespace
