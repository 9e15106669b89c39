// The horizontal scroll view under a real pointer: drags, inertia, elastic ends, positions.
#include "engine/ui/scroll_view.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/button.hpp"
#include "engine/ui/rect_mask.hpp"
#include "ui_test_world.hpp"

namespace Engine::Testing {
namespace {

// A 1000-unit viewport at the centre of a 1920 x 1080 screen, with 3000 units of content whose
// left edge starts at the viewport's (position 0); a button sits on the content.
struct Scroller : UiWorld {
    UiImage* viewport = Picture("view", nullptr, {0, 0}, {1000, 200});
    ScrollView* scroll = viewport->Owner().AddComponent<ScrollView>();
    RectTransform* content = Element("content", &viewport->Owner(), {0, 0}, {3000, 200});
    Button* button =
        Picture("button", &content->Owner(), {0, 0}, {100, 100})->Owner().AddComponent<Button>();
    std::vector<float> heard;
    int clicks = 0;

    Scroller() {
        viewport->Owner().AddComponent<RectMask>();
        content->SetAnchors({0, 0.5f}, {0, 0.5f});
        content->SetPivot({0, 0.5f});
        content->SetAnchoredPosition({0, 0});
        scroll->SetContent(content);
        button->GetComponent<RectTransform>()->SetAnchors({0, 0.5f}, {0, 0.5f});
        button->GetComponent<RectTransform>()->SetAnchoredPosition({500, 0});  // screen centre
        scroll->OnValueChanged().AddListener([this](float v) { heard.push_back(v); });
        button->OnClick().AddListener([this] { ++clicks; });
        Frame();
    }
    float X() const { return content->AnchoredPosition().x; }
    // A drag from the screen centre by `dx` pixels in steps of `step`, one per frame.
    void Drag(float dx, float step, bool release = true) {
        Vec2 at{960, 540};
        Press(at);
        for (float done = 0; std::fabs(done) < std::fabs(dx);) {
            done += dx < 0 ? -step : step;
            MoveTo({at.x + done, at.y});
        }
        if (release) Release({at.x + dx, at.y});
    }
    void Settle(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
};

TEST(ScrollViewDrag, DragOnAButtonMovesTheContentAndIsNoClick) {
    Scroller ui;
    ui.Drag(-300, 50, false);
    // The drag begins where it crossed the threshold (50 pixels in) and follows from there.
    EXPECT_FLOAT_EQ(ui.X(), -250);
    EXPECT_FLOAT_EQ(ui.scroll->HorizontalNormalizedPosition(), 0.125f);
    ASSERT_FALSE(ui.heard.empty());
    EXPECT_FLOAT_EQ(ui.heard.back(), 0.125f);
    EXPECT_TRUE(ui.scroll->IsDragging());
    ui.Release({660, 540});
    EXPECT_EQ(ui.clicks, 0);

    // A tap on the same button is a click and leaves the content where it is.
    ui.scroll->StopMovement();
    float x = ui.X();
    Vec2 onButton = ui.button->GetComponent<RectTransform>()->LocalToScreen({0, 0});
    ui.Press(onButton);
    ui.Release(onButton);
    EXPECT_EQ(ui.clicks, 1);
    EXPECT_EQ(ui.X(), x);
}

TEST(ScrollViewDrag, InertiaGlidesOnAndDecays) {
    Scroller ui;
    ui.Drag(-300, 50);
    float released = ui.X();
    EXPECT_LT(ui.scroll->Velocity(), -1000) << "a fast flick leaves speed behind";
    std::vector<float> steps;
    float last = released;
    for (int i = 0; i < 600 && ui.scroll->Velocity() != 0; ++i) {
        ui.Frame();
        steps.push_back(last - ui.X());
        last = ui.X();
    }
    ASSERT_GT(steps.size(), 10u);
    EXPECT_EQ(ui.scroll->Velocity(), 0) << "the glide ends";
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GT(steps[i - 1], 0) << "frame " << i;
        EXPECT_LT(steps[i], steps[i - 1]) << "frame " << i;
    }
    EXPECT_LT(ui.X(), released - 500);
    EXPECT_GT(ui.X(), -2000) << "within the content";
    ui.Frame();
    EXPECT_EQ(ui.X(), last);
}

TEST(ScrollViewDrag, ElasticEndStretchesAndSpringsBackToTheBound) {
    Scroller ui;
    ui.scroll->SetInertia(false);
    ui.Drag(310, 50, false);  // pulling the left end 300 units past the bound
    float stretched = ui.X();
    EXPECT_GT(stretched, 50);
    EXPECT_LT(stretched, 300) << "the overshoot shows less than the pull";
    EXPECT_LT(ui.scroll->HorizontalNormalizedPosition(), 0);
    ui.Release({1270, 540});
    ui.Frame();
    EXPECT_LT(ui.X(), stretched);
    ui.Settle(40);
    EXPECT_NEAR(ui.X(), 0, 1e-4) << "back at the left end";
    EXPECT_EQ(ui.scroll->Velocity(), 0);
    EXPECT_EQ(ui.heard.back(), 0);
    float settled = ui.X();
    ui.Settle(5);
    EXPECT_EQ(ui.X(), settled) << "and resting there";

    // The same at the right end, flung with inertia: it stops at the bound, not past it.
    ui.scroll->SetInertia(true);
    ui.scroll->SetHorizontalNormalizedPosition(0.95f);
    ui.Frame();
    ui.Drag(-400, 50);
    ui.Settle(120);
    EXPECT_NEAR(ui.X(), -2000, 1e-3);
    EXPECT_EQ(ui.scroll->HorizontalNormalizedPosition(), 1);
}

TEST(ScrollViewDrag, NormalisedPositionsAndTheirNotification) {
    Scroller ui;
    for (float v : {0.0f, 0.25f, 0.5f, 1.0f, 0.5f}) {
        SCOPED_TRACE(v);
        ui.heard.clear();
        ui.scroll->SetHorizontalNormalizedPosition(v);
        EXPECT_FLOAT_EQ(ui.X(), -2000 * v);
        EXPECT_FLOAT_EQ(ui.scroll->HorizontalNormalizedPosition(), v);
        ui.Frame();
        ui.Frame();
        // Heard once, after the frame's updates; nothing when it did not move.
        EXPECT_EQ(ui.heard, v == 0 ? std::vector<float>{} : std::vector<float>{v});
    }
    // Moved by code through the content's own position: heard too.
    ui.heard.clear();
    ui.content->SetAnchoredPosition({-1500, 0});
    ui.Frame();
    EXPECT_EQ(ui.heard, (std::vector<float>{0.75f}));
}

TEST(ScrollViewDrag, HorizontalOffHoldsTheContentAndResumesWithoutAJump) {
    Scroller ui;
    ui.scroll->SetHorizontal(false);
    ui.Drag(-200, 50, false);
    EXPECT_EQ(ui.X(), 0);
    ui.scroll->SetHorizontal(true);  // switched back on during the same drag
    ui.MoveTo({710, 540});           // 50 further
    EXPECT_FLOAT_EQ(ui.X(), -50);
    ui.scroll->SetHorizontal(false);
    ui.Release({710, 540});
    ui.Settle(30);
    EXPECT_FLOAT_EQ(ui.X(), -50) << "no glide while off";
}

}  // namespace
}  // namespace Engine::Testing
