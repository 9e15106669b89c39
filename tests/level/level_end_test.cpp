// The end of a level on the real Level scene: the win window shows the run's stars, and once it
// has closed the rate window comes when a rating is due (released on the fourth star it rates,
// on the third it postpones, each answer counted), and then the map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/sprite.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_image.hpp"
#include "game/game.hpp"
#include "level/base_star.hpp"
#include "level/finish.hpp"
#include "level/level.hpp"
#include "level/window_win.hpp"
#include "level_runner.hpp"
#include "platform/analytics_service.hpp"
#include "social/rate_controller.hpp"
#include "social/rate_star.hpp"
#include "social/window_rate.hpp"
#include "support/recording_program.hpp"

namespace {

using Engine::InputEvent;

// Levels counted, one to go: the next completed level makes the prompt due.
constexpr const char* kDueAfterOneLevel =
    R"({"IsRate":false,"Condition":{"_type":1,"_goal":1,"_value":0}})";

class LevelEnd : public LevelTest::LevelRunner {
protected:
    void Finish() {
        Level::EventSwitchMode.Register(Level::State::Game);
        Frames(2);
        Finish::EventCome.Register();
        Frames(60);  // the win window drops in
    }
    void CloseWinWindow() {
        Tap(*World().FindComponent<WindowWin>()->Owner().Find("Panel/Ok"));
        Frames(40);
    }
    Engine::Object* Star(int index) {
        return World().FindComponent<Rate::WindowRate>()->Owner().Find("Panel/Stars/Star" +
                                                                       std::to_string(index));
    }
    std::vector<bool> Lit() {
        std::vector<bool> out;
        for (int i = 1; i <= 5; ++i) out.push_back(Star(i)->Find("Lit")->ActiveSelf());
        return out;
    }
    // A finger down on the first star, slid to `to`, and released there.
    void SlideTo(int to) {
        Pointer(InputEvent::Type::PointerDown, Centre(*Star(1)));
        for (int i = 2; i <= to; ++i) Pointer(InputEvent::Type::PointerMove, Centre(*Star(i)));
        held = Lit();
        Pointer(InputEvent::Type::PointerUp, Centre(*Star(to)));
        Frames(40);  // the answer arrives and the window closes
    }
    std::vector<bool> held;
};

TEST_F(LevelEnd, TheWinWindowLightsTheStarsOfTheTally) {
    Open(3);  // four stars
    Game::LevelData()->CollectedStars = {1};
    Level::EventSwitchMode.Register(Level::State::Edit);
    Frames(2);
    Level::EventSwitchMode.Register(Level::State::Game);
    Frames(2);
    BaseStar::EventCollected.Register(layout->Stars()[2]);
    Frames(1);
    Finish::EventCome.Register();
    Frames(3);
    Engine::Object* stars = World().FindComponent<WindowWin>()->Owner().Find("Panel/Stars");
    std::vector<std::string> shown;
    for (Engine::Object* star : stars->Children())
        if (!star->IsDestroying())
            shown.push_back(star->GetComponent<Engine::UiImage>()->GetSprite()->Path());
    EXPECT_EQ(shown,
              (std::vector<std::string>{"art/stars/star.svg", "art/stars/star.svg",
                                        "art/stars/star_ghost.svg", "art/stars/star_ghost.svg"}));
}

TEST_F(LevelEnd, ReleasedOnTheThirdStarItPostponesAndTheNextPromptCountsTwo) {
    Store("Rate", kDueAfterOneLevel);
    Platform::AnalyticsService::Reset();
    Open(1);
    Finish();
    CloseWinWindow();
    ASSERT_NE(World().FindComponent<Rate::WindowRate>(), nullptr) << "due: the rate window first";
    EXPECT_EQ(ActiveScene(), "Level");
    SlideTo(3);
    EXPECT_EQ(held, (std::vector<bool>{true, true, true, false, false})) << "lit up to the finger";
    EXPECT_EQ(World().FindComponent<Rate::WindowRate>(), nullptr);
    Frames(120);
    EXPECT_EQ(ActiveScene(), "Map") << "then the map";
    EXPECT_EQ(Engine::Prefs::GetString("Rate"), kDueAfterOneLevel)
        << "postponed: counting again from 0";
    EXPECT_EQ(Engine::Prefs::GetInt("RateCountShow", 1), 2);
    const std::string sent = Platform::AnalyticsService::Recent().back();
    EXPECT_NE(sent.find("\"Count\":1"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\"Result\":\"later\""), std::string::npos) << sent;

    // The next launch, the next level: the prompt again, and the answer counted as the second.
    runner.reset();
    Platform::AnalyticsService::Reset();
    Tests::RecordingProgram opener("xdg-open");
    Open(1);
    Finish();
    CloseWinWindow();
    ASSERT_NE(World().FindComponent<Rate::WindowRate>(), nullptr);
    SlideTo(4);
    Frames(120);
    EXPECT_EQ(ActiveScene(), "Map");
    EXPECT_TRUE(Rate::RateController::State().IsRate);
    const std::string rated = Platform::AnalyticsService::Recent().back();
    EXPECT_NE(rated.find("\"Count\":2"), std::string::npos) << rated;
    EXPECT_NE(rated.find("\"Result\":\"rate\""), std::string::npos) << rated;
    EXPECT_EQ(opener.Arguments(),
              (std::vector<std::string>{"https://store.nuttyroads.example/app/nutty-roads"}))
        << "the store page, as one argument";
}

TEST_F(LevelEnd, TheRateWindowsButtonPostponesAndTheMapFollows) {
    Store("Rate", kDueAfterOneLevel);
    Open(1);
    Finish();
    CloseWinWindow();
    auto* window = World().FindComponent<Rate::WindowRate>();
    ASSERT_NE(window, nullptr);
    Tap(*window->Owner().GetComponentInChildren<Engine::Button>()->Owner().Parent()->Find(
        "ButtonLater"));
    Frames(160);
    EXPECT_EQ(ActiveScene(), "Map");
    EXPECT_EQ(Engine::Prefs::GetString("Rate"), kDueAfterOneLevel);
}

}  // namespace
