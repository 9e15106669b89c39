// Layout controllers: the horizontal layout group and the aspect-ratio fitter.
#include <gtest/gtest.h>

#include "engine/ui/horizontal_layout_group.hpp"
#include "engine/ui/ratio_fitter.hpp"
#include "ui_test_world.hpp"

namespace Engine::Testing {
namespace {

// A 600 x 200 group at the screen centre (padding left 10, right 20, top 5, bottom 15, spacing
// 10) holding a 100 x 40 child, an inactive one and a 150 x 80 child whose own anchors and
// pivot differ (they must not matter).
struct Row : UiWorld {
    RectTransform* group = Element("group", nullptr, {0, 0}, {600, 200});
    HorizontalLayoutGroup* layout = group->Owner().AddComponent<HorizontalLayoutGroup>();
    RectTransform* a = Element("a", &group->Owner(), {0, 0}, {100, 40});
    RectTransform* b = Element("b", &group->Owner(), {0, 0}, {70, 70});
    RectTransform* c = Element("c", &group->Owner(), {300, 300}, {150, 80}, {1, 1});
    Row() {
        layout->SetPadding({10, 20, 5, 15});
        layout->SetSpacing(10);
        c->SetPivot({0, 0});
        b->Owner().SetActive(false);
    }
};

struct AlignmentCase {
    ChildAlignment alignment;
    Rect a, c;  // screen pixels on 1920 x 1080
};

TEST(HorizontalLayout, PlacesActiveChildrenByAlignment) {
    const AlignmentCase cases[] = {
        {ChildAlignment::UpperLeft, {670, 445, 100, 40}, {780, 445, 150, 80}},
        {ChildAlignment::MiddleCenter, {825, 515, 100, 40}, {935, 495, 150, 80}},
        {ChildAlignment::LowerRight, {980, 585, 100, 40}, {1090, 545, 150, 80}},
    };
    for (const AlignmentCase& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.alignment));
        Row ui;
        ui.layout->SetAlignment(k.alignment);
        ui.Frame();  // the canvas lays out before routing the pointer
        EXPECT_RECT_NEAR(ui.a->ScreenRect(), k.a);
        EXPECT_RECT_NEAR(ui.c->ScreenRect(), k.c);
    }
}

TEST(HorizontalLayout, InactiveChildrenTakeNoRoomUntilShown) {
    Row ui;
    ui.Frame();
    EXPECT_RECT_NEAR(ui.c->ScreenRect(), (Rect{780, 445, 150, 80}));
    ui.b->Owner().SetActive(true);
    ui.layout->LayoutNow();
    EXPECT_RECT_NEAR(ui.b->ScreenRect(), (Rect{780, 445, 70, 70}));
    EXPECT_RECT_NEAR(ui.c->ScreenRect(), (Rect{860, 445, 150, 80}));
}

TEST(HorizontalLayout, FitsItsWidthToTheRowAndCanControlHeights) {
    Row ui;
    ui.group->SetPivot({0, 0.5f});
    ui.layout->SetFitWidthToChildren(true);
    ui.layout->SetControlChildHeight(true);
    ui.Frame();
    EXPECT_EQ(ui.group->Size(), (Vec2{10 + 100 + 10 + 150 + 20, 200}));
    EXPECT_EQ(ui.a->Size().y, 180);
    EXPECT_EQ(ui.c->Size().y, 180);
    EXPECT_RECT_NEAR(ui.c->ScreenRect(), (Rect{960 + 120, 445, 150, 180}));

    // A new child widens the row at the next layout pass.
    ui.Element("d", &ui.group->Owner(), {0, 0}, {40, 40});
    ui.Frame();
    EXPECT_EQ(ui.group->Size().x, 290 + 10 + 40);
}

struct FitCase {
    AspectMode mode;
    float ratio;
    Vec2 start, size;  // the child's size before and after
};

TEST(AspectRatioFitting, EveryModeAgainstA400By200Parent) {
    const FitCase cases[] = {
        {AspectMode::None, 2, {100, 10}, {100, 10}},
        {AspectMode::WidthControlsHeight, 2, {100, 10}, {100, 50}},
        {AspectMode::HeightControlsWidth, 0.5f, {100, 60}, {30, 60}},
        {AspectMode::FitInParent, 1, {10, 10}, {200, 200}},
        {AspectMode::FitInParent, 4, {10, 10}, {400, 100}},
        {AspectMode::EnvelopeParent, 1, {10, 10}, {400, 400}},
        {AspectMode::EnvelopeParent, 4, {10, 10}, {800, 200}},
    };
    for (const FitCase& k : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(k.mode) << " ratio " << k.ratio);
        UiWorld ui;
        RectTransform* parent = ui.Element("parent", nullptr, {100, 0}, {400, 200});
        RectTransform* child = ui.Element("child", &parent->Owner(), {0, 0}, k.start);
        auto* fitter = child->Owner().AddComponent<AspectRatioFitter>();
        fitter->SetMode(k.mode);
        fitter->SetAspectRatio(k.ratio);
        EXPECT_EQ(child->Size(), k.size);
        EXPECT_EQ(child->ScreenRect().Center(), parent->ScreenRect().Center());
    }
}

TEST(AspectRatioFitting, FollowsTheParentWhenTheScreenChanges) {
    UiWorld ui;
    RectTransform* panel = ui.Element("panel", nullptr, {0, 0}, {10, 10});
    auto* fitter = panel->Owner().AddComponent<AspectRatioFitter>();
    fitter->SetAspectRatio(1.5f);
    fitter->SetMode(AspectMode::FitInParent);
    EXPECT_EQ(panel->Size(), (Vec2{1620, 1080}));  // the full height of a 1920-wide canvas
    ui.SetScreen({1080, 1080});                    // the canvas is now 1080 wide
    ui.Frame();
    EXPECT_EQ(panel->Size(), (Vec2{1080, 720}));
}

}  // namespace
}  // namespace Engine::Testing
