// A child whose car has fallen into a pit is invited to try again: the Edit button pulses with a
// sound a few seconds after the car stopped; nothing else changes, and Edit mode ends it. A car
// that has left the world is invited back at once, without waiting for it to stop.
#include "level/stuck_prompt.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "audio/audio_controller.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/audio/audio_channel.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/button_move.hpp"
#include "level/car_engine.hpp"
#include "level/level.hpp"
#include "level/level_config.hpp"
#include "support/temp_folder.hpp"

namespace {

// Runs the real Level scene without a window and acts on it from outside, through the mode event
// and a queued pointer press; the tests then read the prompt, the button's scale and the sound
// channels.
class StuckCar : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::LaunchOptions::Set("level", "1");  // a gap in the road, nothing to bridge it
        Engine::RunOptions options;
        options.headless = true;
        options.scene = "Level";
        options.width = 1280;
        options.height = 720;
        // Whatever the run saves goes to a temporary folder, so one test does not start from
        // another's progress.
        options.dataDir = folder / "data";
        runner = std::make_unique<Engine::Runner>(options);
        ASSERT_TRUE(runner->Start()) << runner->Error();
        Frames(2);
        // The search ends at the first root that yields a prompt.
        for (Engine::Object* root : World().Roots())
            if (!prompt)
                for (auto* p : root->GetComponentsInChildren<StuckPrompt>(true)) prompt = p;
        ASSERT_NE(prompt, nullptr);
        ASSERT_NE(prompt->Button(), nullptr) << "it pulses the Edit button";
        layout = World().FindComponent<LevelConfig>();
        ASSERT_NE(layout, nullptr);
    }
    // The game goes first, while its launch option is still set. The options are shared by the
    // whole process, so they are cleared for the next test.
    void TearDown() override {
        runner.reset();
        Engine::LaunchOptions::ClearValues();
    }
    Engine::World& World() { return runner->GetWorld(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runner->Frame();
    }
    // The mode is asked for by event, and two frames let the level act on it before the caller
    // looks.
    void Switch(Level::State mode) {
        Level::EventSwitchMode.Register(mode);
        Frames(2);
    }
    // Holds the pointer down on the named drive button.
    void Hold(const char* button) {
        Engine::Object* o = nullptr;
        for (Engine::Object* root : World().Roots())
            for (auto* b : root->GetComponentsInChildren<ButtonMove>())
                if (b->Owner().Name() == button) o = &b->Owner();
        ASSERT_NE(o, nullptr) << button;
        // No release is ever queued, so the button stays pressed for the rest of the test. The
        // press goes to the centre of the button's rectangle on screen, wherever the layout has
        // put it.
        Engine::InputEvent e;
        e.type = Engine::InputEvent::Type::PointerDown;
        e.position = o->GetComponent<Engine::RectTransform>()->ScreenRect().Center();
        World().GetSystem<Engine::InputSystem>()->State().Queue(e);
        Frames(1);
    }
    // Counts only channels playing at this moment, so it has to be asked soon after the prompt
    // starts; a chime that has ended no longer counts.
    int ChimesPlaying() const {
        int n = 0;
        for (auto* c : AudioController::Object()->GetComponents<Engine::AudioChannel>())
            if (c->Clip() && c->Clip()->Path().ends_with("sounds/chime.wav") && c->IsPlaying()) ++n;
        return n;
    }

    // Declared before the runner, so the folder outlives it.
    Tests::TempFolder folder;
    std::unique_ptr<Engine::Runner> runner;
    StuckPrompt* prompt = nullptr;
    LevelConfig* layout = nullptr;
};

TEST_F(StuckCar, AfterFallingIntoAPitTheEditButtonPulsesWithASoundUntilEditMode) {
    const std::uint32_t nuts = Game::Nuts();
    Switch(Level::State::Game);
    Hold("ButtonRight");
    Frames(120);
    EXPECT_FALSE(prompt->Prompting()) << "a car on its way is not stuck";

    int waited = 0;
    // The drive button is still held, so a prompt here shows that pressing it does not count as
    // moving. The limit of 900 frames turns a missing prompt into a failure instead of an endless
    // loop.
    while (!prompt->Prompting() && waited < 900) {
        Frames(1);
        ++waited;
    }
    ASSERT_TRUE(prompt->Prompting()) << "the car in the pit, still held, has stopped";
    const Engine::Vec2 car = layout->Car()->Owner().Position();
    EXPECT_GT(car.x, -1.5f) << "it stopped at the gap";
    EXPECT_LT(car.x, 1.5f);
    EXPECT_EQ(ChimesPlaying(), 1) << "with a sound";

    // Start values outside the expected scales, so the first frame replaces both. The 60 frames
    // must take in a low below 1.05 and a high above 1.15.
    float smallest = 10, largest = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const float scale = prompt->Button()->LocalScale().x;
        smallest = std::min(smallest, scale);
        largest = std::max(largest, scale);
    }
    EXPECT_LT(smallest, 1.05f);
    EXPECT_GT(largest, 1.15f) << "the button pulses";
    EXPECT_EQ(Game::Nuts(), nuts) << "nothing is taken away";

    Switch(Level::State::Edit);
    EXPECT_FALSE(prompt->Prompting());
    // An exact comparison: a button left at some size in the middle of a pulse would fail.
    EXPECT_EQ(prompt->Button()->LocalScale(), Engine::Vec2(1, 1)) << "the button is itself again";
}

TEST_F(StuckCar, ACarOutOfTheWorldPromptsAtOnceWhileStillFalling) {
    Switch(Level::State::Game);
    auto* body = layout->Car()->Owner().GetComponent<Engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // Beneath the world, where nothing holds it up: it falls and never stops.
    const Engine::WorldBox area = layout->PlayArea();
    const Engine::Vec2 start = layout->Car()->Owner().Position();
    // Eight units under the lower edge, with x kept, so the car is out of the world only
    // downwards.
    layout->Car()->Owner().SetPosition({start.x, area.min.y - 8});
    Frames(10);
    // Rules out the other cause of a prompt: at this speed the car cannot count as stopped.
    EXPECT_GT(body->Velocity().Length(), 1) << "falling, not stopped";
    EXPECT_EQ(layout->PlayArea().min.y, area.min.y) << "the world stays where it was, the car gone";
    EXPECT_TRUE(prompt->Prompting())
        << "gone from the world, the car is not waited for; it is at "
        << layout->Car()->Owner().Position().x << ", " << layout->Car()->Owner().Position().y;
    EXPECT_EQ(ChimesPlaying(), 1);
}

}  // namespace
