// The house ads: the interstitial that pauses and mutes the game, its close button within five
// seconds, its default picture by language and address, the promo banner, and the two adapters
// of networks this build does not connect, which leave every ad to the next in the order.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ads/ads_controller.hpp"
#include "ads/appodeal_ads.hpp"
#include "ads/hms_ads.hpp"
#include "ads/interstitial_banner_controller.hpp"
#include "ads/our_ads.hpp"
#include "audio/audio_controller.hpp"
#include "core/utils/first_run_data.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/ui/button.hpp"
#include "promo/banner_controller.hpp"
#include "promo/more_games_controller.hpp"
#include "support/recording_program.hpp"
#include "tests/ads/ads_fixture.hpp"

namespace {

using Pelluca::Ads::AdsController;
using Pelluca::Ads::BannerPos;
using Pelluca::Ads::IAdsWrapper;
using Pelluca::Ads::InterstitialBannerController;
using Pelluca::Ads::OurAds;

// Covers ads that need no network, and adapters that have none. `HouseAdsTest` calls `OurAds`
// directly and follows its interstitial from `ShowInterst` through the view in the world to the
// close button, watching time scale, sound and events on the way. `InactiveAdaptersTest` asks the
// two inactive adapters directly, then runs them through `AdsController` to see who gets to show
// an ad. Sound, promotion and controller state is static and outlasts a test, so both fixtures
// reset what they use before and after. The view is looked up after a frame has run.
class HouseAdsTest : public Tests::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        AudioController::ResetForTests();
        AudioController::Init();
        // Static, so a promotion left by another test would replace the default picture and
        // address expected here.
        MoreGames::MoreGamesController::ourInterstitial = nullptr;
        MoreGames::MoreGamesController::ourinterstitialUrl.clear();
        const char* language = std::getenv("LANGUAGE");
        if (language) savedLanguage = language;
    }
    void TearDown() override {
        // The adapter goes first, while the sound and the world it works with are still in place.
        ads.reset();
        MoreGames::MoreGamesController::ourInterstitial = nullptr;
        MoreGames::MoreGamesController::ourinterstitialUrl.clear();
        // An empty optional means the variable was not set at all, and then it has to be removed
        // and not set to an empty text.
        if (savedLanguage)
            ::setenv("LANGUAGE", savedLanguage->c_str(), 1);
        else
            ::unsetenv("LANGUAGE");
        AudioController::ResetForTests();
        AdsFixture::TearDown();
    }
    // The shipped house interstitial.
    void Make(std::string path = "ads/house_interstitial.json") {
        // May be called again within a test: the new adapter replaces the old one and gets its own
        // subscriptions, while `events` keeps growing.
        ads = std::make_unique<OurAds>(Engine::TemplateRef(path));
        ads->OnInterstShow.Add(
            Core::BindLambda(this, [this](IAdsWrapper*) { events.push_back("show"); }));
        ads->OnInterstClose.Add(
            Core::BindLambda(&events, [this](IAdsWrapper*) { events.push_back("close"); }));
    }
    InterstitialBannerController* View() {
        // Searched anew on each call, so it gives null once the view has closed, and no test holds
        // on to a destroyed one.
        return world.FindComponent<InterstitialBannerController>();
    }
    void Press(const char* name) {
        // The view must be open, since the result of `View` is used unchecked. The assertion below
        // covers only a wrong child name and leaves just this helper.
        Engine::Object* object = View()->Owner().Find(name);
        ASSERT_NE(object, nullptr);
        object->GetComponent<Engine::Button>()->Click();
    }

    std::unique_ptr<OurAds> ads;
    std::vector<std::string> events;
    std::optional<std::string> savedLanguage;
};

TEST_F(HouseAdsTest, TheHouseSourceIsAlwaysReadyAndNeverRewards) {
    Make();
    EXPECT_EQ(ads->Name(), Pelluca::Ads::Ads::Our);
    EXPECT_TRUE(ads->IsIni());
    EXPECT_TRUE(ads->IsInterstExist());
    EXPECT_TRUE(ads->IsBannerExist(BannerPos::bottom));
    EXPECT_FALSE(ads->IsRewardedExist());
    // Nothing is ever loading here, because the interstitial and the banner come with the game and
    // count as present from the start.
    EXPECT_FALSE(ads->IsWaitInterst() || ads->IsWaitRewarded() ||
                 ads->IsWaitBanner(BannerPos::top));
    EXPECT_FALSE(ads->ShowReward());
    EXPECT_TRUE(ads->ShowBanner(BannerPos::top));  // even without a promo banner in the scene
}

TEST_F(HouseAdsTest, TheInterstitialPausesAndMutesTheGameUntilItsCloseButton) {
    Make();
    // Neither 0 nor 1, so the check after the close can tell a fixed value of 1 from a restored
    // one.
    world.GetTime().TimeScale = 0.5;
    ASSERT_TRUE(ads->ShowInterst());
    // The sound is off as soon as `ShowInterst` returns; the pause and the event are checked after
    // the first frame.
    EXPECT_FALSE(AudioController::isSoundOn());
    Frame();
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(world.GetTime().TimeScale, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"show"}));
    EXPECT_FALSE(View()->CloseButtonShown());
    // With the 1/60-second frame before it this makes about 2.77 seconds, just short of the three
    // the button waits. The next half second takes it to about 3.27.
    Advance(2.75);
    EXPECT_FALSE(View()->CloseButtonShown());
    Advance(0.5);  // three seconds of real time, while scaled time stands still
    EXPECT_TRUE(View()->CloseButtonShown());
    Press("Close");
    Frame();
    EXPECT_EQ(View(), nullptr);
    EXPECT_EQ(world.GetTime().TimeScale, 1);  // 1 after the close, whatever it was before
    EXPECT_TRUE(AudioController::isSoundOn());
    EXPECT_EQ(events, (std::vector<std::string>{"show", "close"}));
}

TEST_F(HouseAdsTest, SoundThatWasOffStaysOff) {
    Make();
    // Set before the ad opens: closing has to bring back the earlier state and not simply switch
    // the sound on.
    AudioController::setSoundOn(false);
    ads->ShowInterst();
    Advance(4);
    Press("Close");
    Frame();
    EXPECT_FALSE(AudioController::isSoundOn());
}

TEST_F(HouseAdsTest, ATapOnThePictureShowsTheCloseButtonAtOnceAndOpensTheDefaultAddress) {
    // In place before the tap, so that the address is recorded and no real browser opens.
    Tests::RecordingProgram opener("xdg-open");
    Make();
    ads->ShowInterst();
    Frame();
    EXPECT_EQ(View()->Texture(), Engine::Sprite::Load("art/ads/house_interstitial.svg"));
    // Only one frame has run, so the button appears because of the tap and not because its three
    // seconds are over.
    Press("Picture");
    EXPECT_TRUE(View()->CloseButtonShown());
    auto args = opener.Arguments();
    ASSERT_TRUE(args);
    EXPECT_EQ(*args, (std::vector<std::string>{"https://nutty-roads.example/more-games"}));
    Advance(10);
    EXPECT_NE(View(), nullptr);  // open until the close button is pressed
}

TEST_F(HouseAdsTest, APromotionPictureServesOnlyWithItsAddress) {
    Make();
    auto promotion = Engine::Sprite::Load("art/ads/test_ad.svg");
    MoreGames::MoreGamesController::ourInterstitial = promotion;
    // The promotion picture is set but its address is still empty, so the pair is incomplete and
    // the view falls back to the default address.
    ads->ShowInterst();  // no address: the defaults
    Frame();
    EXPECT_EQ(View()->Url(), "https://nutty-roads.example/more-games");
    Advance(4);
    Press("Close");
    Frame();
    // Completes the pair; the second view then uses both the promotion picture and its address.
    MoreGames::MoreGamesController::ourinterstitialUrl = "https://nutty-roads.example/new-game";
    ads->ShowInterst();
    Frame();
    EXPECT_EQ(View()->Texture(), promotion);
    EXPECT_EQ(View()->Url(), "https://nutty-roads.example/new-game");
}

TEST_F(HouseAdsTest,
       TheDefaultPictureFollowsTheDeviceLanguageAndTheCloseButtonComesWithinFiveSeconds) {
    Write("art/en.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='9'/>");
    Write("art/ru.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='9'/>");
    Write("art/default.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='9'/>");
    // The close button starts inactive and asks for 30 seconds, which tests the upper limit. The
    // two picture entries each serve several languages, so a match must look through the whole
    // list and not only at its first item.
    Write("house.json", R"({"components": [{"type": "Canvas"},
        {"type": "InterstitialBannerController", "fields": {"waitShowCloseBtn": 30,
         "closeBtn": {"ref": "close"}, "image": {"ref": "picture"},
         "_imagesLocalize": [{"_language": ["en", "de"], "img": "art/en.svg"},
                             {"_language": ["ru", "uk"], "img": "art/ru.svg"}],
         "defaultImg": "art/default.svg", "defaultUrlAndroid": "https://a.example/"}}],
      "children": [
        {"name": "Picture", "id": "picture", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "Close", "id": "close", "active": false,
         "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]})");
    struct Case {
        const char* language;
        const char* picture;
    };
    // `uk` is the second language of the second entry, `de` the second of the first, and `fr` is
    // in neither and gets the default picture.
    for (const Case& c :
         {Case{"uk", "art/ru.svg"}, Case{"de", "art/en.svg"}, Case{"fr", "art/default.svg"}}) {
        SCOPED_TRACE(c.language);
        ::setenv("LANGUAGE", c.language, 1);
        Make("house.json");
        ads->ShowInterst();
        Frame();
        EXPECT_EQ(View()->Texture(), Engine::Sprite::Load(c.picture));
        // About 4.77 seconds with the frame before it, so the button must still be hidden; half a
        // second more passes the limit of five.
        Advance(4.75);
        EXPECT_FALSE(View()->CloseButtonShown());
        Advance(0.5);  // a template asking for thirty seconds still gets its button at five
        EXPECT_TRUE(View()->CloseButtonShown());
        // Each round closes its view, so that `View` finds the new one in the next round and not a
        // leftover.
        Press("Close");
        Frame();
    }
}

TEST_F(HouseAdsTest, TheBannerIsThePromoBannerOfTheScene) {
    Make();
    Engine::Object* place = world.CreateObject("Banner");
    place->SetTag("banner");
    auto* banner = place->AddComponent<MoreGames::BannerController>();
    Engine::Log::Capture log;
    EXPECT_TRUE(ads->ShowBanner(BannerPos::bottom));
    EXPECT_TRUE(log.Contains("ADS! our show banner"));
    EXPECT_TRUE(banner->isShow());
    ads->ShowInterst();  // the view hides the promo banner while it is open
    Frame();
    // Hidden by the open interstitial and not by a call to `HideBanner`, which comes only
    // afterwards and must leave it hidden.
    EXPECT_FALSE(banner->isShow());
    ads->HideBanner();
    EXPECT_FALSE(banner->isShow());
}

TEST_F(HouseAdsTest, WithoutATemplateNothingShowsAndTheFailureIsSaid) {
    // Created before the adapter, so the message is caught whether it is logged on construction or
    // on the show.
    Engine::Log::Capture log;
    Make("");
    EXPECT_FALSE(ads->ShowInterst());
    EXPECT_TRUE(log.Contains("house interstitial"));
}

// The two adapters without a network, inside the mediation.
class InactiveAdaptersTest : public Tests::AdsFixture {
protected:
    // The first-run state is reset before the date is written, so nothing remembered from an
    // earlier test stands in for it. The date lies 30 days back, which leaves the gap between
    // interstitials as the wait these tests have to run through.
    void SetUp() override {
        AdsFixture::SetUp();
        AudioController::ResetForTests();
        AdsController::ResetForTests();
        Core::FirstRunData::Reset();
        Engine::Prefs::SetString(Core::FirstRunData::firstRunData,
                                 Core::FirstRunData::Text(std::chrono::floor<std::chrono::minutes>(
                                     now - std::chrono::hours(24 * 30))));
    }
    void TearDown() override {
        AdsController::ResetForTests();
        Core::FirstRunData::Reset();
        AdsFixture::TearDown();
    }
    // The files and the order have to be in place before `Init`, which sets up the adapters from
    // them. The 60-second gap in the settings is why the tests advance 61 seconds before they ask
    // for an interstitial.
    void Start(std::vector<std::string> order) {
        Write("ads/house.json", R"({"components": [{"type": "Canvas"},
            {"type": "InterstitialBannerController", "fields": {"waitShowCloseBtn": 1}}]})");
        Write("config/Ads.json",
              R"({"_delayBetweenInterestitial": 60, "interstitialPrefab": "ads/house.json"})");
        AdsController::SetAdsOrder(order);
        AdsController::Init();
    }
};

TEST_F(InactiveAdaptersTest, BothAnswerNoToEverything) {
    Pelluca::Ads::AppodealAds appodeal("ignored", true);
    Pelluca::Ads::HMSAds hms;
    appodeal.Ini(false);
    hms.Ini(false);
    // Asked through the common interface, the way the controller sees its adapters.
    for (IAdsWrapper* adapter : std::initializer_list<IAdsWrapper*>{&appodeal, &hms}) {
        EXPECT_FALSE(adapter->IsIni());
        EXPECT_FALSE(adapter->IsInterstExist() || adapter->IsRewardedExist() ||
                     adapter->IsBannerExist(BannerPos::top) || adapter->IsBannerShow());
        EXPECT_FALSE(adapter->ShowInterst() || adapter->ShowReward() ||
                     adapter->ShowBanner(BannerPos::top));
    }
    // The first reports its loads as always under way, the second as never.
    EXPECT_TRUE(appodeal.IsWaitInterst() && appodeal.IsWaitRewarded() &&
                appodeal.IsWaitBanner(BannerPos::bottom));
    EXPECT_FALSE(hms.IsWaitInterst() || hms.IsWaitRewarded() ||
                 hms.IsWaitBanner(BannerPos::bottom));
    EXPECT_EQ(appodeal.Name(), Pelluca::Ads::Ads::Appodeal);
    EXPECT_EQ(hms.Name(), Pelluca::Ads::Ads::Appgallery);
    // Both were started with `false`, yet this one still answers true.
    EXPECT_TRUE(appodeal.NPAAgree());
    EXPECT_FALSE(hms.NPAAgree());  // it keeps the flag it is started with
    int rewarded = 0, closed = 0;
    appodeal.OnRewarded.Add(Core::BindLambda(this, [&](IAdsWrapper*) { ++rewarded; }));
    appodeal.OnRewardClose.Add(Core::BindLambda(this, [&](IAdsWrapper*) { ++closed; }));
    // A close with `true` raises the reward and the close, one with `false` only the close, hence
    // one reward and two closes.
    appodeal.onRewardedVideoClosed(true);
    appodeal.onRewardedVideoClosed(false);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 2);
}

TEST_F(InactiveAdaptersTest, BehindAnInactiveAdapterTheHouseShowsEverything) {
    // The first adapter reports its loads as always under way, and the controller must not wait
    // for it but go on to the house ads.
    Start({"Appodeal", "Our"});
    Advance(61);
    EXPECT_TRUE(AdsController::ShowInterst());
    EXPECT_NE(world.FindComponent<InterstitialBannerController>(), nullptr);
    // Neither adapter in this order ever has a rewarded ad, so the house cannot fill in for that
    // format.
    EXPECT_FALSE(AdsController::IsRewardExist());
}

TEST_F(InactiveAdaptersTest, AloneAnInactiveAdapterShowsNothing) {
    Start({"Appgallery"});
    Advance(61);
    EXPECT_FALSE(AdsController::ShowInterst());
    // The house source is not added on its own: with only one name in the order there is nothing
    // to fall back on.
    ASSERT_EQ(AdsController::Adapters().size(), 1u);
    EXPECT_EQ(AdsController::Adapters()[0]->Name(), Pelluca::Ads::Ads::Appgallery);
}

}  // namespace
