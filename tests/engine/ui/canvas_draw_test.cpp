// What a canvas draws: its graphics in hierarchy order, into their rectangles, with their looks.
#include <gtest/gtest.h>

#include "engine/ui/rect_mask.hpp"
#include "engine/ui/text.hpp"
#include "ui_test_world.hpp"

namespace Engine::Testing {
namespace {

using Kind = DrawCall::Kind;

TEST(CanvasDrawing, GraphicsInHierarchyOrderSkippingInactiveAndDisabled) {
    // The window gives a scale of 1.5 and has its centre at (1080, 810), which the expected
    // rectangles below are worked out from.
    UiWorld ui({2160, 1620});
    auto sprite = std::make_shared<TestSprite>("art/a.svg", Vec2{64, 64});
    UiImage* back = ui.Picture("back", nullptr, {0, 0}, {400, 200});
    back->SetColor({1, 0, 0, 1});
    UiImage* icon = ui.Picture("icon", &back->Owner(), {-100, 0}, {64, 64});
    icon->SetSprite(sprite);
    icon->SetGrey(true);
    auto* label =
        ui.Element("label", &back->Owner(), {50, 0}, {200, 60})->Owner().AddComponent<Text>();
    label->SetText("Play");
    label->SetFontSize(40);
    label->SetAlignment(TextAlign::Center);
    UiImage* hidden = ui.Picture("hidden", &back->Owner(), {0, 0}, {10, 10});
    hidden->Owner().SetActive(false);
    UiImage* off = ui.Picture("off", &back->Owner(), {0, 0}, {10, 10});
    off->SetEnabled(false);
    // Sibling order is drawing order: the icon, moved last, comes after the label.
    back->Owner().Children()[0]->SetAsLastSibling();

    auto& calls = ui.Draw();
    // Five graphics exist, but the one on an inactive object and the disabled one give no call.
    // The parent comes first, then its children in sibling order.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::Fill);
    EXPECT_EQ(calls[0].color, (Color{1, 0, 0, 1}));
    // 400 x 200 units become 600 x 300 pixels about the centre: left 1080 - 300 = 780, top 810 -
    // 150 = 660.
    EXPECT_RECT_NEAR(calls[0].rect, (Rect{780, 660, 600, 300}));

    EXPECT_EQ(calls[1].kind, Kind::Text);
    EXPECT_EQ(calls[1].text, "Play");
    EXPECT_FLOAT_EQ(calls[1].pixelSize, 60);  // 40 reference units at scale 1.5
    EXPECT_EQ(calls[1].align, TextAlign::Center);
    // Centred vertically in its 90-pixel box: one 60-pixel line, 15 pixels above and below.
    EXPECT_RECT_NEAR(calls[1].rect, (Rect{1005, 780, 300, 60}));

    EXPECT_EQ(calls[2].kind, Kind::Sprite);
    EXPECT_EQ(calls[2].sprite, sprite.get());
    EXPECT_TRUE(calls[2].grey);
    // 100 units to the left is 150 pixels, so the centre is at x = 930; half of the 96-pixel side
    // off that gives 882, and 810 - 48 gives the top, 762.
    EXPECT_RECT_NEAR(calls[2].rect, (Rect{882, 762, 96, 96}));
}

TEST(CanvasDrawing, GreyedFillIsDesaturated) {
    // In the default window one unit is one pixel and the centre is at (960, 540).
    UiWorld ui;
    UiImage* image = ui.Picture("image", nullptr, {0, 0}, {10, 10});
    image->SetColor({1, 0, 0, 0.5f});
    image->SetGrey(true);
    const DrawCall& fill = ui.Draw().at(0);
    EXPECT_EQ(fill.kind, Kind::Fill);
    // Pure red leaves just red's share of the grey value, 0.299, in all three channels. The alpha
    // is not touched.
    EXPECT_NEAR(fill.color.r, 0.299f, 1e-6);
    EXPECT_EQ(fill.color.r, fill.color.g);
    EXPECT_EQ(fill.color.g, fill.color.b);
    EXPECT_EQ(fill.color.a, 0.5f);
}

TEST(CanvasDrawing, PreserveAspectAndNativeSize) {
    UiWorld ui;
    auto wide = std::make_shared<TestSprite>("art/wide.png", Vec2{200, 50});
    UiImage* image = ui.Picture("image", nullptr, {0, 0}, {100, 100});
    image->SetSprite(wide);
    image->SetPreserveAspect(true);
    auto& calls = ui.Draw();
    ASSERT_EQ(calls.size(), 1u);
    // 4:1 inside 100 x 100: full width, a quarter of the height, centred.
    EXPECT_RECT_NEAR(calls[0].rect, (Rect{910, 527.5f, 100, 25}));
    EXPECT_NEAR(calls[0].pivot.x, 0.5f, 1e-6);
    EXPECT_NEAR(calls[0].pivot.y, 0.5f, 1e-6);

    // The size now comes from the sprite, replacing the 100 x 100 box.
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform()->Size(), (Vec2{200, 50}));

    // Mirrored by a negative scale: the box flips about the pivot and the picture with it.
    image->GetRectTransform()->SetPivot({0, 0.5f});
    // With the aspect no longer kept, the picture fills its box, so the rectangle below is the box
    // itself.
    image->SetPreserveAspect(false);
    image->Owner().SetLocalScale({-1, 1});
    const DrawCall& mirrored = ui.Draw().at(0);
    EXPECT_TRUE(mirrored.flipX);
    // The pivot, now on the left edge, stays at x = 960. Unmirrored the box would span 960 to
    // 1160; flipped about the pivot it spans 760 to 960, which puts the pivot at the right end of
    // the drawn rectangle, hence x = 1 below.
    EXPECT_RECT_NEAR(mirrored.rect, (Rect{760, 515, 200, 50}));
    EXPECT_NEAR(mirrored.pivot.x, 1, 1e-6);
}

TEST(CanvasDrawing, MaskCullsWhatLiesWhollyOutside) {
    UiWorld ui;
    // The viewport spans x = 760 to 1160. The straddling picture spans 1135 to 1185 and crosses
    // its edge; the outside one starts at 1235 and is dropped.
    UiImage* view = ui.Picture("view", nullptr, {0, 0}, {400, 100});
    view->Owner().AddComponent<RectMask>();
    ui.Picture("inside", &view->Owner(), {0, 0}, {50, 50});
    ui.Picture("straddling", &view->Owner(), {200, 0}, {50, 50});
    ui.Picture("outside", &view->Owner(), {300, 0}, {50, 50});
    auto& calls = ui.Draw();
    ASSERT_EQ(calls.size(), 3u) << "the viewport, the one inside and the one on the edge";
    // The call keeps its full 50-pixel width: culling leaves out whole graphics and does not trim
    // the rectangle of one that crosses the edge.
    EXPECT_RECT_NEAR(calls[2].rect, (Rect{1135, 515, 50, 50}));
}

TEST(CanvasDrawing, NestedCanvasIsDrawnOnceByTheOuterOne) {
    UiWorld ui;
    RectTransform* panel = ui.Element("panel", nullptr, {0, 0}, {100, 100});
    // The panel has a canvas of its own but no graphic, so the inner picture is the one call
    // expected. Were both canvases to draw it, there would be two.
    panel->Owner().AddComponent<Canvas>();
    ui.Picture("inner", &panel->Owner(), {0, 0}, {10, 10});
    auto& calls = ui.Draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_RECT_NEAR(calls[0].rect, (Rect{955, 535, 10, 10}));
}

}  // namespace
}  // namespace Engine::Testing
