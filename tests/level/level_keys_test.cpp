// Keys on the real Level scene: Left and Right hold the drive buttons, Space switches the mode,
// Escape closes the open window or else goes back; a key acts only where its button could be
// pressed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/scenes/switcher_scene.hpp"
#include "engine/anim/animator.hpp"
#include "engine/input/input.hpp"
#include "engine/world/world.hpp"
#include "level/button_move.hpp"
#include "level/car_engine.hpp"
#include "level/finish.hpp"
#include "level/level.hpp"
#include "level/level_config.hpp"
#include "level/window_win.hpp"
#include "level_runner.hpp"
#include "level_scene.hpp"

namespace {

using Engine::Key;
using LevelTest::Heard;
using State = Level::State;

class LevelKeys : public LevelTest::LevelRunner {
protected:
    // Every test starts on level 1 in Edit mode, with the drive buttons hidden.
    void SetUp() override { Open(1); }
    // Hides the inherited Tap that takes an object, so in these tests a tap is a key press.
    void Tap(Engine::Key key) { Press(key); }
};

TEST_F(LevelKeys, SpaceSwitchesTheModeAndTheArrowsDriveOnlyInGameMode) {
    Heard<State> modes(Level::EventSwitchMode);
    Heard<ButtonMove::Direction> drive(ButtonMove::EventPress);
    QueueKey(Engine::InputEvent::Type::KeyDown,
             Key::Right);  // in Edit the drive buttons are hidden
    Frames(10);
    EXPECT_EQ(drive.Count(), 0u);
    // Released before the mode changes, so that the drive presses counted later come from a new
    // key press in Game mode.
    QueueKey(Engine::InputEvent::Type::KeyUp, Key::Right);

    Tap(Key::Space);
    ASSERT_EQ(modes.Count(), 1u) << "only the shown button of the two switches";
    EXPECT_EQ(std::get<0>(modes.Values[0]), State::Game);

    const float start = layout->Car()->Owner().Position().x;
    QueueKey(Engine::InputEvent::Type::KeyDown, Key::Right);
    Frames(90);
    // A held button announces itself again and again, about once a frame. The bound of 80 in 90
    // frames leaves room for the first few to pass before the key takes effect.
    EXPECT_GT(drive.Count(), 80u);
    for (const auto& [direction] : drive.Values) EXPECT_EQ(direction, ButtonMove::Direction::Right);
    EXPECT_GT(layout->Car()->Owner().Position().x, start + 0.5f) << "the car drove right";
    QueueKey(Engine::InputEvent::Type::KeyUp, Key::Right);
    // Lets the release arrive before the count is noted; from then on it must stand still.
    Frames(3);
    const std::size_t held = drive.Count();
    Frames(10);
    EXPECT_EQ(drive.Count(), held) << "the button is let go with the key";

    // Holding Left when Space brings back Edit lets the drive button go with its screen.
    QueueKey(Engine::InputEvent::Type::KeyDown, Key::Left);
    Frames(5);
    EXPECT_GT(drive.Count(), held);
    // Left is still down here and is not released afterwards, so the count can stop only because
    // the drive button goes away with the mode.
    QueueKey(Engine::InputEvent::Type::KeyDown, Key::Space);
    Frames(4);
    const std::size_t afterSwitch = drive.Count();
    Frames(10);
    EXPECT_EQ(drive.Count(), afterSwitch);
    ASSERT_EQ(modes.Count(), 2u);
    EXPECT_EQ(std::get<0>(modes.Values[1]), State::Edit);
}

TEST_F(LevelKeys, EscapeClosesTheWinWindowRatherThanGoingBackAndTheArrowsDoNotDriveUnderIt) {
    Heard<std::string> switches(SwitcherScene::EventSwitch);
    Tap(Key::Space);
    // Announced directly, without driving there, which is enough to bring up the win window.
    Finish::EventCome.Register();
    Frames(3);
    Engine::Object* window = World().Find("WindowWin");
    ASSERT_NE(window, nullptr);
    Frames(60);  // the window has dropped in
    Heard<ButtonMove::Direction> drive(ButtonMove::EventPress);
    Tap(Key::Left);
    EXPECT_EQ(drive.Count(), 0u) << "the window covers the drive buttons";
    Tap(Key::Escape);
    // The tap may leave the Hide trigger waiting or the animator may already have used it up and
    // entered the state, so either counts as closing.
    EXPECT_TRUE(window->GetComponent<Engine::Animator>()->IsTriggerSet(WindowWin::Hide) ||
                window->GetComponent<Engine::Animator>()->CurrentState() == "Hide")
        << window->GetComponent<Engine::Animator>()->CurrentState();
    EXPECT_EQ(switches.Count(), 0u) << "the back button under the window is not pressed";
}

// The counterpart of the test above: the same key with no window open reaches the back button,
// which asks for the map once.
TEST_F(LevelKeys, EscapeWithoutAWindowPressesTheBackButton) {
    Heard<std::string> switches(SwitcherScene::EventSwitch);
    Tap(Key::Escape);
    ASSERT_EQ(switches.Count(), 1u);
    EXPECT_EQ(std::get<0>(switches.Values[0]), "Map");
}

}  // namespace
