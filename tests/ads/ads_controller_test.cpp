// The ads controller: pacing after the first run, vetoes, the mediation loops, rewarded
// callbacks exactly once, the saved order and the marking of new users.
#include "ads/ads_controller.hpp"

#include <gtest/gtest.h>

#include "ads/order_ads.hpp"
#include "core/utils/first_run_data.hpp"
#include "promo/banner_controller.hpp"
#include "tests/ads/ads_fixture.hpp"
#include "tests/ads/recording_adapter.hpp"

namespace {

using Pelluca::Ads::AdsController;
using Pelluca::Ads::ConfigAds;
using Pelluca::Ads::IAdsWrapper;
using Tests::RecordingAdapter;

// The asset's times in seconds: the gap between interstitials, the grace period after the first
// run, and the age of the installation up to which the gap is doubled.
struct Pacing {
    float gap, delayAdsFirst, delayOneDay;
};

// Drives the static controller with adapters that write what they are asked into one shared list,
// so a test can check both who was asked and in which order.
class AdsControllerTest : public Tests::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        Fresh();
    }
    // A controller as before Init, whose factory makes recording adapters for "A", "B", "Our".
    void Fresh() {
        AdsController::ResetForTests();
        Core::FirstRunData::Reset();
        // These are bare pointers to objects handed to the controller by unique_ptr, so they are
        // dropped together with the controller's own state.
        adapters.clear();
        calls.clear();
        AdsController::SetAdapterFactory(
            [this](std::string_view name, const ConfigAds&) -> std::unique_ptr<IAdsWrapper> {
                if (name != "A" && name != "B" && name != "Our") return nullptr;
                auto adapter = std::make_unique<RecordingAdapter>(std::string(name), &calls);
                adapters.push_back(adapter.get());
                return adapter;
            });
    }
    void TearDown() override { AdsFixture::TearDown(); }

    // The asset with the given pacing and default order (by value), and a first run that
    // lies `sinceFirstRun` seconds back (whole minutes).
    void Start(Pacing pacing, double sinceFirstRun, std::vector<std::string> order = {"A", "B"}) {
        // std::to_string keeps six decimals, so a gap of 60.9 reaches the asset with its fraction
        // and the controller has to deal with it.
        Write("config/Ads.json",
              "{\"_delayBetweenInterestitial\": " + std::to_string(pacing.gap) +
                  ", \"delayAdsFirst\": " + std::to_string(pacing.delayAdsFirst) +
                  ", \"delayOneDay\": " + std::to_string(pacing.delayOneDay) +
                  ", \"_defaultOrderAds\": [2]}");
        // Flooring moves the date back by less than a minute: at 12:00:30 with 1200 seconds asked
        // for, 11:40:00 is stored instead of 11:40:30. The cases therefore keep well away from the
        // limits they test.
        Engine::Prefs::SetString(
            Core::FirstRunData::firstRunData,
            Core::FirstRunData::Text(std::chrono::floor<std::chrono::minutes>(
                now - std::chrono::seconds(static_cast<long long>(sinceFirstRun)))));
        Pelluca::Ads::OrderAds::Save(order);
        AdsController::Init();
        // Init leaves an "Ini" entry for each adapter; without this clearing they would mix with
        // the calls a test compares.
        calls.clear();
    }
    // The first second, counted from Init, at which an interstitial passes the pacing (the
    // adapters show nothing); -1 when none does within `horizon` seconds.
    int FirstPass(int horizon) {
        for (int second = 0; second <= horizon; ++second) {
            calls.clear();
            // The result is ignored because the adapters refuse; a non-empty list is the sign that
            // the pacing let the request through. Asking comes before advancing, so a gap of 60 is
            // passed in the round of second 60, after 60 steps of one second.
            AdsController::ShowInterst();
            if (!calls.empty()) return second;
            Advance(1);
        }
        return -1;
    }

    std::vector<std::string> calls;
    // In order of creation. A name the factory does not know leaves no entry here but a null in
    // Adapters(), so the two indexes can differ.
    std::vector<RecordingAdapter*> adapters;
};

TEST_F(AdsControllerTest, PacingFollowsTheFirstRunAndTheWholeSecondGap) {
    struct Case {
        Pacing pacing;
        double sinceFirstRun;
        int firstPass;
    };
    // A first run 1200 seconds back is past the 600 of grace but inside the 3600 of the first day,
    // so 60 doubles to 120. The gap of 60.9 is cut to 60 before doubling; doubled uncut it would
    // be 121.8 and pass only at second 122. In the first case the 200 seconds tried end long
    // before the grace period does.
    const Case cases[] = {
        {{60, 600, 3600}, 0, -1},         // still in the grace period: nothing at all
        {{60, 600, 3600}, 1200, 120},     // the first day: the gap doubled
        {{60.9f, 600, 3600}, 1200, 120},  // the whole seconds are doubled, not the number
        {{60, 600, 3600}, 7200, 60},      // afterwards the plain gap
        {{0.5f, 0, 0}, 7200, -1},         // a gap below a second disables interstitials
        {{60, 0, 0}, 0, 60},              // no grace period, no doubled day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "gap " << c.pacing.gap << ", since first run " << c.sinceFirstRun);
        Fresh();
        Start(c.pacing, c.sinceFirstRun);
        EXPECT_EQ(FirstPass(200), c.firstPass);
    }
}

TEST_F(AdsControllerTest, AnInterstitialInsideTheGapLeavesTheTimeStampAndOneAfterItMovesIt) {
    Start({60, 0, 0}, 7200);
    Advance(60);
    EXPECT_FALSE(AdsController::ShowInterst());  // passes the pacing, nobody shows: stamp moves
    // Both banners are hidden before the first adapter is asked for an interstitial.
    EXPECT_EQ(calls, (std::vector<std::string>{"A HideBanner", "B HideBanner", "A ShowInterst",
                                               "B ShowInterst"}));
    Advance(30);
    calls.clear();
    EXPECT_FALSE(AdsController::ShowInterst());  // inside the gap: nothing asked, stamp stays
    EXPECT_TRUE(calls.empty());
    adapters[1]->interst = true;
    // 30 + 31 puts this request at 61 seconds after the stamp. Had the refused request at second
    // 90 moved the stamp, only 31 seconds would have passed and this one would be refused as well.
    Advance(31);
    calls.clear();
    EXPECT_TRUE(AdsController::ShowInterst());  // 61 s after the stamp of second 60
    EXPECT_EQ(calls.back(), "B ShowInterst");
}

TEST_F(AdsControllerTest, TheMediationStopsAtTheFirstAdapterThatShows) {
    Start({60, 0, 0}, 7200, {"A", "unknown", "B", "Our"});
    ASSERT_EQ(AdsController::Adapters().size(), 4u);
    EXPECT_EQ(AdsController::Adapters()[1], nullptr);  // the unknown place is skipped
    adapters[0]->banner = true;
    // This is "B": the unknown name has no entry in adapters, although it holds place 1 in
    // Adapters().
    adapters[1]->banner = true;
    adapters[1]->reward = true;
    Engine::Object* place = world.CreateObject("Banner");
    place->AddComponent<MoreGames::BannerController>();
    AdsController::ShowBanner();
    // "B" would show a banner too, but "A" already has, so it is not asked.
    EXPECT_EQ(calls, (std::vector<std::string>{"A ShowBanner top"}));
    calls.clear();
    EXPECT_TRUE(AdsController::IsRewardExist());
    AdsController::ShowReward([](bool) {});
    // "A" refuses and "B" accepts, which leaves "Our", last in the order, without a request.
    EXPECT_EQ(calls, (std::vector<std::string>{"A ShowReward", "B ShowReward"}));
}

TEST_F(AdsControllerTest, ShowBannerNeedsTheBannerPlaceThePacingAndNoVeto) {
    Start({60, 600, 3600}, 0);
    adapters[0]->banner = true;
    AdsController::ShowBanner();  // no place in this scene
    Engine::Object* place = world.CreateObject("Banner");
    place->AddComponent<MoreGames::BannerController>();
    AdsController::ShowBanner();  // the grace period
    EXPECT_TRUE(calls.empty());
    // Fresh resets the controller but not the world, so the banner place made above still serves
    // the calls below.
    Fresh();
    Start({60, 600, 3600}, 7200);
    adapters[0]->banner = true;
    int vetoes = 0;
    // The comma expression counts the question and then answers false, which is the veto.
    AdsController::AddCheckShowAds(this, [&] { return ++vetoes, false; });
    AdsController::ShowBanner();
    EXPECT_FALSE(AdsController::ShowInterst());
    EXPECT_TRUE(calls.empty());
    // One question from ShowBanner and one from ShowInterst.
    EXPECT_EQ(vetoes, 2);
    AdsController::DelCheckShowAds(this);
    AdsController::ShowBanner();
    EXPECT_EQ(calls, (std::vector<std::string>{"A ShowBanner top"}));
}

TEST_F(AdsControllerTest, TheFirstVetoThatSaysNoEndsTheQuestion) {
    Start({60, 0, 0}, 7200);
    std::vector<int> asked;
    // Only the addresses matter, as three distinct keys under which a veto is added and removed;
    // the values are never read.
    int owners[3];
    AdsController::AddCheckShowAds(&owners[0], [&] { return asked.push_back(0), true; });
    AdsController::AddCheckShowAds(&owners[1], [&] { return asked.push_back(1), false; });
    AdsController::AddCheckShowAds(&owners[2], [&] { return asked.push_back(2), true; });
    Advance(61);
    EXPECT_FALSE(AdsController::ShowInterst());
    // The third veto is missing from the list because the second had already said no.
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    AdsController::DelCheckShowAds(&owners[1]);
    adapters[0]->interst = true;
    EXPECT_TRUE(AdsController::ShowInterst());  // the veto left the stamp where it was
}

TEST_F(AdsControllerTest, ARewardReachesTheCallerExactlyOnce) {
    struct Case {
        const char* name;
        bool earned;
        std::vector<int> answers;  // 1 true, 0 false
    };
    const Case cases[] = {{"earned then closed", true, {1}}, {"closed alone", false, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Start({60, 0, 0}, 7200);
        // Only "B" serves the reward, so it is the adapter whose events must settle the request.
        adapters[1]->reward = true;
        std::vector<int> answers;
        AdsController::ShowReward([&](bool ok) { answers.push_back(ok ? 1 : 0); });
        // With this event the close that follows must add nothing: the expected list is a single
        // 1, not 1 and then 0. Without it the close itself delivers the 0.
        if (c.earned) adapters[1]->OnRewarded.Invoke(adapters[1]);
        adapters[1]->OnRewardClose.Invoke(adapters[1]);
        adapters[0]->OnRewardClose.Invoke(adapters[0]);  // a late close of another network
        EXPECT_EQ(answers, c.answers);
    }
}

TEST_F(AdsControllerTest, ARewardThatNobodyServesNeverCallsAndALaterRequestReplacesIt) {
    Start({60, 0, 0}, 7200);
    int first = 0, second = 0;
    AdsController::ShowReward([&](bool) { ++first; });
    AdsController::ShowReward([&](bool) { ++second; });
    // No adapter has accepted either request, so the close is raised by hand to find out which
    // callback is still held: the second alone, called once.
    adapters[0]->OnRewardClose.Invoke(adapters[0]);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AdsControllerTest, AdapterEventsReachTheControllersCallbacks) {
    Start({60, 0, 0}, 7200);
    int shows = 0, loaded = 0;
    auto onShow = Core::BindLambda(this, [&] { ++shows; });
    auto onLoaded = Core::BindLambda(this, [&] { ++loaded; });
    AdsController::OnShowInterstitial.Add(onShow);
    AdsController::OnRewardLoaded.Add(onLoaded);
    adapters[0]->OnInterstShow.Invoke(adapters[0]);
    adapters[1]->OnRewardShow.Invoke(adapters[1]);
    adapters[1]->OnRewardedLoaded.Invoke(adapters[1]);
    // The interstitial of one adapter and the rewarded video of the other both arrive through
    // OnShowInterstitial, hence 2.
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(loaded, 1);
    // A close shows the banner again.
    Engine::Object* place = world.CreateObject("Banner");
    place->AddComponent<MoreGames::BannerController>();
    calls.clear();
    adapters[0]->OnInterstClose.Invoke(adapters[0]);
    // Neither adapter is set to show a banner, so the request goes on from "A" to "B".
    EXPECT_EQ(calls, (std::vector<std::string>{"A ShowBanner top", "B ShowBanner top"}));
    // The callback lists are static while the lambdas refer to this test's locals, so they have to
    // be taken out before the test ends.
    AdsController::OnShowInterstitial.Remove(onShow);
    AdsController::OnRewardLoaded.Remove(onLoaded);
    EXPECT_TRUE(AdsController::OnShowInterstitial.Empty());
    EXPECT_TRUE(AdsController::OnRewardLoaded.Empty());
}

TEST_F(AdsControllerTest, EveryAdapterIsStartedInOrderWithTheFlagFalse) {
    Write("config/Ads.json", "{\"_defaultOrderAds\": [2]}");
    Pelluca::Ads::OrderAds::Save({"B", "A"});
    // Called directly because Start would clear the "Ini" entries that are compared here.
    AdsController::Init();
    EXPECT_EQ(calls, (std::vector<std::string>{"B Ini false", "A Ini false"}));
}

TEST_F(AdsControllerTest, TheOrderComesFromTheStoreOrElseFromTheAsset) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::vector<std::string> order;
        const char* said;  // a part of the line about the bad input, or null
    };
    const char* unreadable = "saved ad order is unreadable";
    // The asset's 2, 0 and 9 read as "Our", "UnityAds" and "9": a number without a name stays in
    // the order as its own text and is logged once, and so is a saved 3. An empty saved list
    // counts as an order and is not replaced by the asset's, whereas text that cannot be read as a
    // list is.
    const Case cases[] = {
        {"nothing stored", std::nullopt, {"Our", "UnityAds", "9"}, "no ad source is named \"9\""},
        {"a saved order", "{\"list\":[\"B\",\"A\"]}", {"B", "A"}, nullptr},
        {"an empty saved order", "{\"list\":[]}", {}, "the ad order is empty"},
        {"not JSON", "{list", {"Our", "UnityAds", "9"}, unreadable},
        {"no list", "{\"other\":1}", {"Our", "UnityAds", "9"}, unreadable},
        {"entries that are not texts",
         "{\"list\":[\"A\",3]}",
         {"A", "3"},
         "no ad source is named \"3\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Engine::Prefs::Close();
        Write("config/Ads.json", "{\"_defaultOrderAds\": [2, 0, 9]}");
        if (c.stored) Engine::Prefs::SetString("OrderAds", *c.stored);
        Engine::Log::Capture log;
        AdsController::Init();
        EXPECT_EQ(AdsController::Order(), c.order);
        // The sizes match even for names the factory does not know, since each of them keeps its
        // place as a null.
        EXPECT_EQ(AdsController::Adapters().size(), c.order.size());
        if (c.said)
            EXPECT_EQ(log.Count(c.said), 1);
        else
            EXPECT_EQ(log.Count("ADS!"), 0);
    }
}

TEST_F(AdsControllerTest, ABrokenAssetMeansNoAdsAndAClearLine) {
    // Three kinds of damage: JSON that breaks off, a text where the list of numbers belongs, and a
    // key the asset does not have.
    for (const char* text : {"{", "{\"_defaultOrderAds\": \"AdMob\"}", "{\"unknown\": 1}"}) {
        SCOPED_TRACE(text);
        Fresh();
        Write("config/Ads.json", text);
        Engine::Log::Capture log;
        AdsController::Init();
        EXPECT_TRUE(log.Contains("config/Ads.json"));
        EXPECT_TRUE(AdsController::Adapters().empty());
        Advance(1);
        EXPECT_FALSE(AdsController::ShowInterst());
        // The callback fails the test if it runs at all; without adapters the request has to stay
        // unanswered.
        AdsController::ShowReward([](bool) { ADD_FAILURE(); });
        AdsController::HideBanner();
    }
}

TEST_F(AdsControllerTest, SetAdsOrderSavesTheListForTheNextRun) {
    Start({60, 0, 0}, 7200);
    AdsController::SetAdsOrder({"Our", "AdMob"});
    // The same form as the saved orders that the stored-order cases above feed to Init.
    EXPECT_EQ(Engine::Prefs::GetString("OrderAds"), "{\"list\":[\"Our\",\"AdMob\"]}");
    EXPECT_EQ(AdsController::Adapters().size(), 2u);  // built once, at Init
}

TEST_F(AdsControllerTest, OnlyUsersMarkedAtTheirFirstRunAreMoreAdsUsers) {
    Write("config/Ads.json", "{}");
    AdsController::Init();  // nothing stored: the first session
    EXPECT_TRUE(AdsController::IsMoreAdsUser());
    EXPECT_EQ(Engine::Prefs::GetInt("moreAdsmark"), 1);
    // An older installation: a first-run date but never marked.
    Fresh();
    // Only the mark is removed. The first-run date from the Init above stays in the store, and
    // that is what makes this look like an older installation.
    Engine::Prefs::DeleteKey("moreAdsmark");
    AdsController::Init();
    EXPECT_FALSE(AdsController::IsMoreAdsUser());
    // Init does not add the missing mark, so such a user is not taken for a new one in a later
    // session either.
    EXPECT_FALSE(Engine::Prefs::HasKey("moreAdsmark"));
}

TEST_F(AdsControllerTest, TheFeedCanChangeTheGap) {
    Start({60, 0, 0}, 7200);
    AdsController::setDelayBetweenInterestitial(10);
    // The new gap applies without another Init: had the asset's 60 stayed in force, the result
    // would be 60, which the horizon of 100 would still have found. Nothing is doubled, as
    // delayOneDay is 0.
    EXPECT_EQ(FirstPass(100), 10);
}

}  // namespace
