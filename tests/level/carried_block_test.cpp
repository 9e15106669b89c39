// A block carried back onto the palette to be removed stays in sight above the palette, with
// its red "will be removed" glow, and goes back beneath the controls when it is put down.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/data/template.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/sprite_renderer.hpp"
#include "engine/draw/video_system.hpp"
#include "engine/input/input.hpp"
#include "engine/world/world.hpp"
#include "level/level_block.hpp"
#include "level/level_config.hpp"
#include "support/temp_folder.hpp"

namespace {

// Runs the whole game headless on level 1 at 1920 x 1080, with its data in a temporary folder. The
// test drives it through queued pointer events, one frame each, and judges the result both from
// captured screens and from the block's components.
class CarriedBlock : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::LaunchOptions::Set("level", "1");
        Engine::RunOptions options;
        options.headless = true;
        options.scene = "Level";
        options.width = 1920;
        options.height = 1080;
        options.dataDir = folder / "data";
        runner = std::make_unique<Engine::Runner>(options);
        ASSERT_TRUE(runner->Start()) << runner->Error();
        Frames(2);
    }
    void TearDown() override {
        // The game is shut down before the launch options it was started with are cleared.
        runner.reset();
        Engine::LaunchOptions::ClearValues();
    }
    Engine::World& World() { return runner->GetWorld(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runner->Frame();
    }
    // Queues one pointer event and runs a frame, so a press, a move and a release are each handled
    // in a frame of their own.
    void Send(Engine::InputEvent::Type type, Engine::Vec2 at) {
        Engine::InputEvent e;
        e.type = type;
        e.position = at;
        World().GetSystem<Engine::InputSystem>()->State().Queue(e);
        Frames(1);
    }
    // Pixels of a square around `at` that differ clearly between two pictures.
    static double ChangedShare(const Engine::Image& a, const Engine::Image& b, Engine::Vec2 at) {
        // The square is 40 by 40, 1600 pixels. A pixel counts when its three colour differences
        // add up to more than 60: 20 in each channel does not count, 21 in each (63) does. The
        // point should lie at least 20 pixels inside both pictures.
        int changed = 0, all = 0;
        for (int y = int(at.y) - 20; y < int(at.y) + 20; ++y)
            for (int x = int(at.x) - 20; x < int(at.x) + 20; ++x, ++all) {
                const std::uint8_t *p = a.At(x, y), *q = b.At(x, y);
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60)
                    ++changed;
            }
        return double(changed) / all;
    }

    // Declared before the runner, so it is destroyed after it and the folder outlasts the game
    // using it.
    Tests::TempFolder folder;
    std::unique_ptr<Engine::Runner> runner;
};

TEST_F(CarriedBlock, IsDrawnAboveThePaletteWhileHeldAndBeneathTheControlsOnceDown) {
    auto* layout = World().FindComponent<LevelConfig>();
    ASSERT_NE(layout, nullptr);
    Engine::Object* box =
        Engine::Template::Load("blocks/box_1.json")->Instantiate(World(), layout->Items(), {-3, 1});
    ASSERT_NE(box, nullptr);
    Frames(2);
    const Engine::Camera& camera = *Engine::Camera::Main(World());
    const Engine::Vec2 onPalette{1100, 1080 - 110};  // over a palette button
    // The palette is captured before the block is picked up, as the picture to compare with.
    const Engine::Image palette = runner->Video().CaptureScreen();

    // The press lands on the block's own centre, converted from world to screen, and the move then
    // takes it to the palette.
    Send(Engine::InputEvent::Type::PointerDown, camera.WorldToScreen(box->Position()));
    Send(Engine::InputEvent::Type::PointerMove, onPalette);
    Frames(1);
    const Engine::Image carried = runner->Video().CaptureScreen();
    // More than 0.8 means over 1280 of the 1600 pixels changed, so a block hidden behind the
    // palette or barely showing past it fails.
    EXPECT_GT(ChangedShare(palette, carried, onPalette), 0.8)
        << "the block is seen over the palette";
    auto* glow = box->GetComponent<Engine::SpriteRenderer>();
    EXPECT_EQ(glow->GetColor(), LevelBlock::GlowOutside) << "and glows red there";

    // Put down on the road, it is an ordinary piece of the level again.
    const Engine::Vec2 road = camera.WorldToScreen({-3, -1.9f});
    // The pointer moves to the road before it is released, so the block is let go there and not
    // over the palette.
    Send(Engine::InputEvent::Type::PointerMove, road);
    Send(Engine::InputEvent::Type::PointerUp, road);
    Frames(1);
    // The drawables of the children are checked along with the block's own, since a single one
    // left on another layer would still be drawn out of order.
    for (auto* d : box->GetComponentsInChildren<Engine::Drawable>(true))
        EXPECT_EQ(d->Layer(), Engine::SortingLayer::Default);
}

}  // namespace
