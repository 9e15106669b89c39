// The shipped "Ads" asset over the simulated networks, end to end: an interstitial once the
// pacing allows, the game held while it is open, the banner hidden around it and back after.
#include <gtest/gtest.h>

#include "ads/ads_controller.hpp"
#include "ads/gdpr_wnd.hpp"
#include "ads/google_ads.hpp"
#include "core/utils/first_run_data.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "platform/ad_network/test_ad_screen.hpp"
#include "promo/banner_controller.hpp"
#include "tests/ads/ads_fixture.hpp"

namespace {

using Pelluca::Ads::AdsController;
using Pelluca::Ads::BannerPos;
using Pelluca::Ads::GoogleAds;

class AdsFlowTest : public Tests::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        AdsController::ResetForTests();
        Core::FirstRunData::Reset();
        // A player of long standing: past the grace period and the first day.
        Engine::Prefs::SetString(Core::FirstRunData::firstRunData,
                                 Core::FirstRunData::Text(std::chrono::floor<std::chrono::minutes>(
                                     now - std::chrono::hours(24 * 30))));
    }
    void TearDown() override {
        Platform::MobileAds::ResetForTests();
        Platform::Placements::ResetForTests();
        AdsController::ResetForTests();
        Core::FirstRunData::Reset();
        AdsFixture::TearDown();
    }
    GoogleAds* Google() {
        for (const auto& adapter : AdsController::Adapters())
            if (auto* google = dynamic_cast<GoogleAds*>(adapter.get())) return google;
        return nullptr;
    }
};

TEST_F(AdsFlowTest, AnInterstitialCoversTheGameAndTheBannerComesBackAfterIt) {
    AdsController::Init();
    ASSERT_NE(Google(), nullptr);
    Engine::Object* place = world.CreateObject("Banner");
    place->AddComponent<MoreGames::BannerController>();
    Advance(3);  // loads done; the place asked for a banner when it started
    AdsController::ShowBanner();
    const auto& top = Google()->Banners().at(BannerPos::top);
    EXPECT_TRUE(top._bannerView->Visible());
    EXPECT_FALSE(AdsController::ShowInterst());  // not a whole gap since start-up
    Advance(AdsController::Config().DelayBetweenInterestitial());
    ASSERT_TRUE(AdsController::ShowInterst());
    auto* screen = Platform::TestAdScreen::Current();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(top._bannerView->Visible());
    EXPECT_EQ(world.GetTime().TimeScale, 0);
    EXPECT_TRUE(audio->Paused());
    Advance(2);
    screen->Owner().Find("Close")->GetComponent<Engine::Button>()->Click();
    Advance(1);
    EXPECT_EQ(world.GetTime().TimeScale, 1);
    EXPECT_FALSE(audio->Paused());
    EXPECT_TRUE(Google()->Banners().at(BannerPos::top)._bannerView->Visible());
    for (const auto& r : Platform::MobileAds::Requests()) EXPECT_TRUE(r.childDirected);
}

}  // namespace

namespace {

TEST_F(AdsFlowTest, TheShippedConsentWindowIsMadeFreshEachTimeItIsAskedFor) {
    AdsController::Init();
    auto* first = AdsController::Config().GDPRWnd();
    auto* second = AdsController::Config().GDPRWnd();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    auto* policy = first->Owner().Find("Panel/Policy")->GetComponent<Engine::Text>();
    EXPECT_NE(policy->GetText().find("privacy policy"), std::string::npos);
    EXPECT_EQ(policy->GetText().find("<a"), std::string::npos);
}

}  // namespace
