// What each screen asks of the advertising layer when it opens, in the game as it ships: the
// menus an interstitial and (where the screen has a banner place) the banner, the level only the
// banner. The adapters record the questions; the pacing is opened up so every question reaches
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/ads_controller.hpp"
#include "engine/scene/scene_system.hpp"
#include "menus/menu_runner.hpp"
#include "tests/ads/recording_adapter.hpp"

namespace {

using Pelluca::Ads::AdsController;

class ScreenAdsTest : public MenusTest::MenuRunner {
protected:
    // The shipped "Ads" asset with ads allowed from the first second and one second between
    // interstitials.
    std::filesystem::path OpenPacing() {
        std::ifstream in(std::string(NR_CONTENT_DIR) + "/config/Ads.json");
        nlohmann::ordered_json ads = nlohmann::ordered_json::parse(in);
        ads["delayAdsFirst"] = 0;
        ads["delayOneDay"] = 0;
        ads["_delayBetweenInterestitial"] = 1;
        return ContentWith({{"config/Ads.json", ads.dump(1)}});
    }
    bool Asked(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), "ad " + call) != calls.end();
    }

    std::vector<std::string> calls;
};

TEST_F(ScreenAdsTest, EachScreenAsksForTheAdsItShows) {
    struct Case {
        const char* scene;
        bool interstitial, banner;
    };
    const Case cases[] = {
        {"Main", true, false},  // no banner place on the main screen
        {"Cars", true, true},
        {"Map", true, true},
        {"Level", false, true},  // a full-screen ad never comes in the middle of play
    };
    const std::filesystem::path content = OpenPacing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        AdsController::ResetForTests();
        AdsController::SetAdapterFactory([this](std::string_view, const auto&) {
            return std::make_unique<Tests::RecordingAdapter>("ad", &calls);
        });
        StartGame(c.scene, "", content);
        // The first interstitial of a run comes one gap after start-up at the soonest: the
        // screen is opened once more after that.
        Seconds(1.5);
        calls.clear();
        auto load = World().GetSystem<Engine::SceneSystem>()->LoadAsync(c.scene);
        for (int i = 0; i < 600 && !load->done; ++i) Frames(1);
        Frames(3);
        EXPECT_EQ(Asked("ShowInterst"), c.interstitial);
        EXPECT_EQ(Asked("ShowBanner top"), c.banner);
        runner.reset();
    }
}

}  // namespace
