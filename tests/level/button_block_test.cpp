// The palette gesture on the shipped palette under a real pointer: how far and how steeply a
// press must move before a block is asked for, scrolling against pulling a block out, and a
// tap that is decided later by the next touch.
#include "level/button_block.hpp"

#include <gtest/gtest.h>

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "level/palette_scene.hpp"

namespace PaletteTest {
namespace {

using Engine::InputEvent;

Vec2 CentreOf(const ButtonBlock* button) {
    return button->GetComponent<Engine::RectTransform>()->ScreenRect().Center();
}

struct GestureCase {
    const char* name;
    Vec2 move;  // screen pixels from the press, up and to the right
    bool asksForBlock;
};

class PaletteGesture : public PaletteScene, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(PaletteGesture, DecidesOnDistanceAndSlope) {
    const GestureCase& c = GetParam();
    Engine::Object* palette = Palette();
    ButtonBlock* button = ButtonOf(palette, Block::LeftSlope1);
    ASSERT_TRUE(button);
    Vec2 at = CentreOf(button);
    Press(at);
    MoveTo({at.x + c.move.x, at.y - c.move.y});
    Frames(3);
    Release({at.x + c.move.x, at.y - c.move.y});
    Frames(2);
    if (c.asksForBlock)
        EXPECT_EQ(addBlocks, std::vector<std::string>{BlockPath(Block::LeftSlope1)});
    else
        EXPECT_TRUE(addBlocks.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, PaletteGesture,
    ::testing::Values(GestureCase{"UpSixPixelsStillWaits", {0, 6}, false},      // 36 < 40
                      GestureCase{"UpSevenPixelsAsks", {0, 7}, true},           // 49 >= 40
                      GestureCase{"DownSevenPixelsAsks", {0, -7}, true},        // either way
                      GestureCase{"RatioExactlyHalfAsks", {10, 5}, true},       // not below 0.5
                      GestureCase{"RatioBelowHalfScrolls", {10, 4.9f}, false},  // 0.49
                      GestureCase{"LeftwardsFlatScrolls", {-10, 4.9f}, false},
                      GestureCase{"LeftwardsSteepAsks", {-10, -5}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaletteScene, FlatDragScrollsThePaletteAndPullsNothingOut) {
    Engine::Object* palette = Palette();
    auto* scroll = palette->GetComponentInChildren<Engine::ScrollView>();
    float before = scroll->Content()->AnchoredPosition().x;
    Vec2 at = CentreOf(ButtonOf(palette, Block::LeftSlope0));
    Press(at);
    for (int step = 1; step <= 10; ++step) MoveTo({at.x - 30.0f * step, at.y + step});
    EXPECT_LT(scroll->Content()->AnchoredPosition().x, before - 200) << "the palette followed";
    Release({at.x - 300, at.y + 10});
    Frames(2);
    EXPECT_TRUE(addBlocks.empty());
    EXPECT_TRUE(scroll->Horizontal());
}

TEST_F(PaletteScene, SteepDragPullsABlockOutAndHoldsThePaletteUntilRelease) {
    Engine::Object* palette = Palette();
    auto* scroll = palette->GetComponentInChildren<Engine::ScrollView>();
    scroll->SetInertia(false);
    Vec2 at = CentreOf(ButtonOf(palette, Block::Ball2));
    Press(at);
    MoveTo({at.x, at.y - 20});  // decided here, delivered in the next frame's pass
    EXPECT_TRUE(scroll->Horizontal());
    MoveTo({at.x, at.y - 60});
    EXPECT_EQ(addBlocks, std::vector<std::string>{BlockPath(Block::Ball2)});
    EXPECT_FALSE(scroll->Horizontal());

    // Sideways while the new block is being carried off: the palette stands still.
    float x = scroll->Content()->AnchoredPosition().x;
    for (int step = 1; step <= 8; ++step) MoveTo({at.x - 40.0f * step, at.y - 60});
    EXPECT_EQ(scroll->Content()->AnchoredPosition().x, x);
    EXPECT_FALSE(scroll->Horizontal());

    Release({at.x - 320, at.y - 60});
    EXPECT_TRUE(scroll->Horizontal()) << "on again once the pointer is up";
    EXPECT_EQ(addBlocks.size(), 1u);
}

TEST_F(PaletteScene, TapIsDecidedByTheNextTouchWhichGetsTheBlock) {
    createRequestedBlocks = true;
    Engine::Object* palette = Palette();
    Vec2 at = CentreOf(ButtonOf(palette, Block::RightSlope0));
    Send(InputEvent::Type::TouchDown, at, 1);
    Send(InputEvent::Type::TouchUp, at, 1);
    Frames(5);
    EXPECT_TRUE(addBlocks.empty()) << "a tap alone decides nothing";

    // The next finger goes down straight above the button, in the level.
    Vec2 touch{at.x, at.y - 150};
    Send(InputEvent::Type::TouchDown, touch, 2);
    Frames(1);
    ASSERT_EQ(addBlocks, std::vector<std::string>{BlockPath(Block::RightSlope0)});
    ASSERT_EQ(created.size(), 1u);
    Engine::Weak<LevelBlock> block = created[0];
    Vec2 under = Engine::Camera::Main(*world)->ScreenToWorld(touch);
    EXPECT_NEAR(block->Owner().Position().x, under.x, 1e-4);
    EXPECT_NEAR(block->Owner().Position().y, under.y, 1e-4);

    // It follows that finger and stays where it is let go inside the band.
    Vec2 drop = ScreenOf({2, 1});
    Send(InputEvent::Type::TouchMove, drop, 2);
    Send(InputEvent::Type::TouchUp, drop, 2);
    Frames(2);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Owner().Position(), (Vec2{2, 1}));
    EXPECT_EQ(moves, (std::vector<bool>{true, false}));
}

TEST_F(PaletteScene, EveryPressWaitsOnItsOwn) {
    Engine::Object* palette = Palette();
    Vec2 ball = CentreOf(ButtonOf(palette, Block::Ball0));
    Vec2 slope = CentreOf(ButtonOf(palette, Block::LeftSlope0));
    // Two taps on one button wait side by side; going over to another button is a flat
    // movement for both, which ends them as scrolls.
    for (int tap = 0; tap < 2; ++tap) {
        Press(ball);
        Release(ball);
    }
    Press(slope);
    Release(slope);
    Frames(2);
    EXPECT_TRUE(addBlocks.empty());

    for (int tap = 0; tap < 2; ++tap) {
        Press(ball);
        Release(ball);
    }
    Press({ball.x, ball.y - 400});
    Frames(2);
    Release({ball.x, ball.y - 400});
    EXPECT_EQ(addBlocks,
              (std::vector<std::string>{BlockPath(Block::Ball0), BlockPath(Block::Ball0)}));
}

}  // namespace
}  // namespace PaletteTest
