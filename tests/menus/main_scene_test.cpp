// The main screen as it ships: the settings window hides the screen's controls while it is
// open, the decorations move, the counter shows the saved nuts.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/game.hpp"
#include "menus/menu_runner.hpp"

namespace {

using MainSceneTest = MenusTest::MenuRunner;

// Follows the controls through a whole visit to the settings: found, gone while the window is
// open, found again once it has closed.
TEST_F(MainSceneTest, SettingsHideThePlayButtonUntilTheyClose) {
    StartGame();
    ASSERT_TRUE(World().Find("Main/Canvas/Controls/ButtonPlay"));
    Press("Main/Canvas/Controls/ButtonSettings");
    Frames(2);
    ASSERT_TRUE(World().Find("WindowSettings"));
    EXPECT_FALSE(World().Find("Main/Canvas/Controls")) << "hidden while the window is open";
    // Press taps where the button is drawn at that moment, so the window gets half a second to
    // settle first.
    Seconds(0.5);
    Press("WindowSettings/Panel/ButtonClose");
    Seconds(0.5);
    EXPECT_FALSE(World().Find("WindowSettings"));
    EXPECT_TRUE(World().Find("Main/Canvas/Controls/ButtonPlay"));
}

TEST_F(MainSceneTest, CloudsPlaneAndCarMove) {
    StartGame();
    const char* movers[] = {"Main/Canvas/Clouds", "Main/Canvas/Flight/Plane",
                            "Main/Canvas/Drive/Car"};
    Engine::Vec2 before[3];
    for (int i = 0; i < 3; ++i) {
        Engine::Object* o = World().Find(movers[i]);
        ASSERT_NE(o, nullptr) << movers[i];
        // The middle on the screen is compared, in pixels, so it does not matter whether the
        // object itself or a parent moves it.
        before[i] = Middle(o);
    }
    Seconds(3);
    for (int i = 0; i < 3; ++i) {
        const Engine::Vec2 now = Middle(World().Find(movers[i]));
        // Either direction counts; 20 pixels in three seconds is enough.
        EXPECT_GT(std::abs(now.x - before[i].x), 20) << movers[i];
    }
}

TEST_F(MainSceneTest, TheCounterShowsTheSavedNuts) {
    StartGame();
    // A fresh record has no nuts, so the counter must read exactly 25 once the frames below have
    // refreshed it.
    Game::IncNuts(25, true);
    Frames(2);
    Engine::Object* counter = World().Find("Main/Canvas/CounterNuts");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetComponentInChildren<Engine::Text>()->GetText(), "25");
}

}  // namespace
