// A whole road through the scenes in the headless game: the buttons ask for scenes, the curtain
// covers each change and its styles alternate, "previous" goes back one step.
#include <gtest/gtest.h>

#include "audio/audio_controller.hpp"
#include "core/scenes/animator_switching.hpp"
#include "core/scenes/switcher_scene.hpp"
#include "core/scenes/type_scene.hpp"
#include "engine/app/runner.hpp"
#include "engine/audio/audio_channel.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/scene_system.hpp"
#include "engine/world/world.hpp"
#include "support/temp_folder.hpp"

namespace {

using Engine::InputEvent;

class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::RunOptions o;
        o.headless = true;
        o.width = 960;
        o.height = 540;
        o.dataDir = folder / "data";
        runner = std::make_unique<Engine::Runner>(o);
        ASSERT_TRUE(runner->Start());
    }

    Engine::World& World() { return runner->GetWorld(); }
    std::string Scene() { return World().GetSystem<Engine::SceneSystem>()->ActiveScene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runner->Frame();
    }
    // A tap at a point of the 1920 x 1080 reference screen.
    void Tap(float x, float y) {
        Engine::Input& in = World().GetSystem<Engine::InputSystem>()->State();
        Engine::Vec2 p{x * 960 / 1920, y * 540 / 1080};
        in.Queue({InputEvent::Type::PointerDown, p});
        Frames(1);
        in.Queue({InputEvent::Type::PointerUp, p});
        Frames(1);
    }
    const AnimatorSwitching* Curtain() { return World().FindComponent<AnimatorSwitching>(); }
    // Whether a one-shot of this clip sounds on the audio controller.
    bool Sounding(const std::string& path) {
        for (auto* channel : AudioController::Object()->GetComponents<Engine::AudioChannel>())
            if (channel->Clip() && channel->Clip()->Path() == path && channel->IsPlaying())
                return true;
        return false;
    }

    Tests::TempFolder folder;
    std::unique_ptr<Engine::Runner> runner;
};

constexpr float kPlayX = 960, kPlayY = 670, kCarsPlayY = 920;
// The map's first level stands at the start of its road, its back button at the top left.
constexpr float kLevelOneX = 300, kLevelOneY = 540, kBackX = 130, kBackY = 130;
constexpr float kHomeX = 120, kHomeY = 120;

TEST_F(SceneFlowTest, ButtonsLeadThroughTheScenesWithAlternatingCurtains) {
    Frames(5);
    ASSERT_EQ(Scene(), "Main");
    struct Step {
        float x, y;
        const char* scene;
        const char* flag;  // the curtain's style for this change
        const char* fadeOutSound;
        bool fadeInSound;  // the chime, in the sky style only
        int delay = 0;     // frames between the press and the request
    };
    const char* sky = "sounds/whoosh.wav";
    const char* dark = "sounds/lock.wav";
    const char* chime = "sounds/chime.wav";
    // Level's way out is its home button at the top left, which asks for the map by name.
    const Step road[] = {
        {kPlayX, kPlayY, "Cars", "Show", sky, true, 30},  // the play button's animation first
        {kPlayX, kCarsPlayY, "Map", "Show2", dark, false},
        {kLevelOneX, kLevelOneY, "Level", "Show", sky, true},
        {kHomeX, kHomeY, "Map", "Show2", dark, false},
        {kBackX, kBackY, "Cars", "Show", sky, true},  // the map's way back
    };
    for (const Step& step : road) {
        Tap(step.x, step.y);
        Frames(3 + step.delay);  // the request, then the fade-out, each one delivery later
        ASSERT_NE(Curtain(), nullptr);
        EXPECT_EQ(Curtain()->Flag(), step.flag) << step.scene;
        EXPECT_TRUE(Sounding(step.fadeOutSound)) << step.scene;
        EXPECT_TRUE(World().Find("Switcher/Curtain/Lock"))
            << "touches are locked during the change";
        Frames(30);
        EXPECT_NE(Scene(), step.scene) << "the scene waits for the curtain";
        Frames(120);  // two seconds of fade-out and the load
        EXPECT_EQ(Scene(), step.scene);
        Frames(2);  // the fade-in is delivered
        EXPECT_EQ(Sounding(chime), step.fadeInSound) << step.scene;
        EXPECT_FALSE(World().Find("Switcher/Curtain/Lock")) << "unlocked after the fade-in";
        Frames(130);  // the style flips two seconds after the fade-in
    }
    // One switcher and one curtain all along, although every scene brings its own.
    int switchers = 0;
    for (const Engine::Object* root : World().Roots())
        if (root->GetComponent<SwitcherScene>()) ++switchers;
    EXPECT_EQ(switchers, 1);
}

TEST_F(SceneFlowTest, ARequestSoonAfterAFadeInKeepsTheStyleThatJustEnded) {
    Frames(5);
    Tap(kPlayX, kPlayY);
    Frames(190);
    ASSERT_EQ(Scene(), "Cars");
    Tap(kPlayX, kCarsPlayY);  // within two seconds of the fade-in
    Frames(3);
    EXPECT_EQ(Curtain()->Flag(), "Show");
}

TEST_F(SceneFlowTest, AskingForTheSceneShownReloadsItBehindTheCurtain) {
    Frames(5);
    Engine::Object* title = World().Find("Main/Canvas/Title");
    ASSERT_NE(title, nullptr);
    Engine::Weak<Engine::Object> before = title;
    SwitcherScene::EventSwitch.Register(std::string(SceneName(TypeScene::Main)));
    Frames(3);
    EXPECT_EQ(Curtain()->Flag(), "Show");
    Frames(160);
    EXPECT_EQ(Scene(), "Main");
    EXPECT_FALSE(before) << "a fresh copy of the scene";
    EXPECT_TRUE(World().Find("Main/Canvas/Title"));
}

}  // namespace
