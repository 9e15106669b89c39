// The second network's adapter over the simulated SDK: loads once after the start, readiness by
// placement, the rewarded completion states and the listener object that outlives scenes.
#include "ads/unity_ads.hpp"

#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "platform/ad_network/test_ad_screen.hpp"
#include "tests/ads/ads_fixture.hpp"

namespace {

using Pelluca::Ads::BannerPos;
using Pelluca::Ads::IAdsWrapper;
using Pelluca::Ads::UnityAds;
namespace Sdk = Platform::Placements;

// Tests call Make, then Ini, then advance 3 s so that the simulated start and loads can finish.
// The adapter's events are written to one list as short words, which lets a test check their order
// as well as their presence.
class UnityAdsTest : public Tests::AdsFixture {
protected:
    // An empty name stands for a placement the game does not have. The handlers are attached
    // before Ini, so the list also holds the report of the start.
    void Make(std::string interst = "interstitial", std::string reward = "rewarded") {
        ads = std::make_unique<UnityAds>("game", "banner", interst, reward);
        // The name is captured as a bare pointer, so pass string literals only, as below.
        auto record = [this](const char* name) {
            return Core::BindLambda(name, [this, name](IAdsWrapper*) { events.push_back(name); });
        };
        ads->OnLoadedInterst.Add(record("loaded interst"));
        ads->OnInterstFailLoaded.Add(record("interst failed"));
        ads->OnRewardedLoaded.Add(record("loaded reward"));
        ads->OnInterstShow.Add(record("interst show"));
        ads->OnInterstClose.Add(record("interst close"));
        ads->OnRewardShow.Add(record("reward show"));
        ads->OnRewardClose.Add(record("reward close"));
        ads->OnRewarded.Add(record("rewarded"));
        ads->OnLoadedBanner.Add(record("loaded banner"));
        ads->OnIni.Add(Core::BindLambda(this, [this](IAdsWrapper*, bool ok) {
            events.push_back(ok ? "ini true" : "ini false");
        }));
    }
    // Names come in the order of the requests, repeats included, so a reload would show as an
    // extra entry.
    std::vector<std::string> Loads() {
        std::vector<std::string> out;
        for (const auto& r : Sdk::Requests())
            if (r.kind == "load") out.push_back(r.name);
        return out;
    }
    void PressClose() {
        auto* screen = Platform::TestAdScreen::Current();
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_NE(screen, nullptr);
        screen->Owner().Find("Close")->GetComponent<Engine::Button>()->Click();
    }
    void TearDown() override {
        // The SDK is reached through free functions, so its state does not go with the adapter and
        // is cleared separately. The adapter is then freed before the base fixture is torn down.
        Sdk::ResetForTests();
        ads.reset();
        AdsFixture::TearDown();
    }

    std::unique_ptr<UnityAds> ads;
    std::vector<std::string> events;
};

TEST_F(UnityAdsTest, AfterTheStartOnlyTheNamedPlacementsAreLoaded) {
    Make("", "rewarded");
    ads->Ini(true);
    Advance(3);
    EXPECT_EQ(Loads(), (std::vector<std::string>{"rewarded"}));
    // A show without a placement answers false and raises no event, as the list below confirms.
    EXPECT_FALSE(ads->ShowInterst());
    EXPECT_EQ(events, (std::vector<std::string>{"ini true", "loaded reward"}));
    EXPECT_EQ(Sdk::GetMetaData("privacy", "mode"), "app");
    EXPECT_EQ(ads->Behaviour()->Owner().Name(), "unityBehavior");
    EXPECT_TRUE(ads->Behaviour()->Owner().KeptAcrossScenes());
}

TEST_F(UnityAdsTest, AFailedStartStillLoadsBothPlacements) {
    Platform::AdsProfile profile = CertainProfile();
    profile.placements.initFails = true;
    // The profile is set before the adapter is made and started, so the start itself meets the
    // failure.
    UseProfile(profile);
    Make();
    Engine::Log::Capture log;
    ads->Ini(false);
    Advance(3);
    EXPECT_TRUE(log.Contains("!unityAds on failed: "));
    EXPECT_FALSE(ads->IsIni());
    EXPECT_EQ(Loads(), (std::vector<std::string>{"interstitial", "rewarded"}));
    // The start is reported before any result of the loads.
    EXPECT_EQ(events.front(), "ini false");
}

TEST_F(UnityAdsTest, ARewardedAdPaysOnlyWhenCompleted) {
    struct Case {
        const char* name;
        // Seconds between the show and the press on Close.
        double watched;
        // The last events expected, in order; the reward comes before the close.
        std::vector<std::string> tail;
    };
    const Case cases[] = {{"watched to the end", 4, {"reward show", "rewarded", "reward close"}},
                          {"closed early", 1, {"reward show", "reward close"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseProfile(CertainProfile());
        ads.reset();
        // Without clearing, the list would still hold the events of the case before.
        events.clear();
        Make("", "rewarded");
        ads->Ini(false);
        Advance(3);
        ASSERT_TRUE(ads->ShowReward());
        Advance(c.watched);
        PressClose();
        Advance(1);
        // The list begins with the events of the start and the load, so only its end is compared:
        // three entries for the completed ad, two for the one closed early.
        std::vector<std::string> tail(events.end() - static_cast<long>(c.tail.size()),
                                      events.end());
        EXPECT_EQ(tail, c.tail);
        // The show uses the ad up, whether or not it paid.
        EXPECT_FALSE(ads->IsRewardedExist());
    }
}

TEST_F(UnityAdsTest, AnInterstitialShowsOncePerRun) {
    Make();
    ads->Ini(false);
    Advance(3);
    ASSERT_TRUE(ads->IsInterstExist());
    ASSERT_TRUE(ads->ShowInterst());
    Advance(1);
    PressClose();
    Advance(1);
    EXPECT_EQ(events.back(), "interst close");
    Advance(120);
    EXPECT_FALSE(ads->IsInterstExist());
    EXPECT_FALSE(ads->ShowInterst());
    // The two are the interstitial and the rewarded ad loaded at the start.
    EXPECT_EQ(Loads().size(), 2u);  // no reload after the close
}

TEST_F(UnityAdsTest, AReportOnAnUnknownPlacementIsRecordedAndRaisesNothing) {
    Make();
    ads->Ini(false);
    Advance(3);
    events.clear();
    // The listener is called directly, in place of the SDK. Readiness is kept by placement name,
    // so even a name the adapter was not given becomes ready, while the events are raised for its
    // own placements alone.
    ads->Behaviour()->OnAdLoaded("other");
    ads->Behaviour()->OnAdFailedToLoad("elsewhere", Sdk::LoadError::NoFill, "No fill");
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(ads->IsReady("other"));
    EXPECT_FALSE(ads->IsReady("elsewhere"));
    EXPECT_FALSE(ads->IsWaitInterst());
}

TEST_F(UnityAdsTest, NothingAsksForTheBannerSoItNeverShows) {
    Make();
    ads->Ini(false);
    Advance(3);
    // The start loads only the interstitial and the rewarded ad, so there is no banner to show
    // yet.
    EXPECT_FALSE(ads->ShowBanner(BannerPos::top));
    ads->RequestBanner(BannerPos::top);  // when asked, it loads and shows at the top
    Advance(2);
    EXPECT_TRUE(ads->ShowBanner(BannerPos::top));
    EXPECT_TRUE(Sdk::Banner::Visible());
    ads->HideBanner();
    EXPECT_FALSE(Sdk::Banner::Visible());
}

}  // namespace
