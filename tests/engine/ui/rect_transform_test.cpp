// Rectangles from anchors, pivot, anchored position and size delta, converted to screen pixels
// on two screens: 1920 x 1080 (scale 1) and 2160 x 1620 (scale 1.5, a 4:3 canvas 1440 wide).
#include <gtest/gtest.h>

#include "ui_test_world.hpp"

namespace Engine::Testing {
namespace {

struct LayoutCase {
    const char* name;
    bool inFirst;  // laid out inside the first case's rectangle instead of the canvas
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect wide;    // on 1920 x 1080
    Rect narrow;  // on 2160 x 1620
};

const LayoutCase kCases[] = {
    {"centred box",
     false,
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     {860, 490, 200, 100},
     {930, 735, 300, 150}},
    {"bottom-left corner",
     false,
     {0, 0},
     {0, 0},
     {0, 0},
     {20, 30},
     {100, 50},
     {20, 1000, 100, 50},
     {30, 1500, 150, 75}},
    {"top-right corner",
     false,
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -10},
     {300, 80},
     {1610, 10, 300, 80},
     {1695, 15, 450, 120}},
    {"stretched with insets",
     false,
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -40},
     {20, 20, 1880, 1040},
     {30, 30, 2100, 1560}},
    {"bar along the bottom",
     false,
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 10},
     {0, 100},
     {0, 970, 1920, 100},
     {0, 1455, 2160, 150}},
    {"left middle of the centred box",
     true,
     {0, 0.5f},
     {0, 0.5f},
     {0, 0.5f},
     {10, 0},
     {50, 20},
     {870, 530, 50, 20},
     {945, 795, 75, 30}},
};

TEST(RectTransformLayout, AnchorsPivotAndOffsetsOnTwoScreens) {
    UiWorld ui;
    std::vector<RectTransform*> rects;
    for (const LayoutCase& c : kCases) {
        Object* parent = c.inFirst ? &rects.front()->Owner() : ui.CanvasObject;
        auto* r = ui.Scene.CreateObject(c.name, parent)->AddComponent<RectTransform>();
        r->SetAnchors(c.anchorMin, c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetSizeDelta(c.sizeDelta);
        r->SetAnchoredPosition(c.anchoredPosition);
        rects.push_back(r);
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(kCases[i].name);
        EXPECT_RECT_NEAR(rects[i]->ScreenRect(), kCases[i].wide);
    }
    ui.SetScreen({2160, 1620});
    EXPECT_FLOAT_EQ(ui.Root->ScaleFactor(), 1.5f);
    EXPECT_EQ(ui.Root->ReferenceSize(), (Vec2{1440, 1080}));
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(kCases[i].name);
        EXPECT_RECT_NEAR(rects[i]->ScreenRect(), kCases[i].narrow);
        // The screen changed, the layout values did not.
        EXPECT_EQ(rects[i]->AnchoredPosition(), kCases[i].anchoredPosition);
    }
}

TEST(RectTransformLayout, ScaleAndRotationTurnAboutThePivotAndReachTheChildren) {
    UiWorld ui;
    RectTransform* box = ui.Element("box", nullptr, {0, 0}, {100, 50});
    box->SetPivot({0, 0});
    RectTransform* child = ui.Element("child", &box->Owner(), {0, 0}, {10, 10});
    child->SetAnchors({1, 1}, {1, 1});  // centred on the box's top-right corner

    box->Owner().SetLocalScale({2, 2});
    // The pivot (bottom-left corner) stays at the screen centre; the box grows up and right.
    EXPECT_RECT_NEAR(box->ScreenRect(), (Rect{960, 440, 200, 100}));
    EXPECT_RECT_NEAR(child->ScreenRect(), (Rect{1150, 430, 20, 20}));

    box->Owner().SetLocalScale({1, 1});
    box->Owner().SetLocalRotation(90);
    ScreenBox turned = box->ScreenGeometry();
    EXPECT_RECT_NEAR(turned.rect, (Rect{960, 490, 100, 50}));
    EXPECT_FLOAT_EQ(turned.degrees, 90);
    EXPECT_NEAR(turned.pivot.x, 0, 1e-6);
    EXPECT_NEAR(turned.pivot.y, 1, 1e-6);
    // Turned a quarter counter-clockwise the box stands above-left of the centre: 50 wide,
    // 100 high.
    EXPECT_RECT_NEAR(Bounds(turned), (Rect{910, 440, 50, 100}));
    EXPECT_TRUE(box->ContainsScreenPoint({930, 460}));
    EXPECT_FALSE(box->ContainsScreenPoint({1000, 520})) << "inside the unturned box only";
    // The child turned with it: the box's top-right corner is now at its top-left.
    EXPECT_RECT_NEAR(Bounds(child->ScreenGeometry()), (Rect{905, 435, 10, 10}));
}

TEST(RectTransformLayout, MovingTheObjectMovesTheAnchoredPosition) {
    UiWorld ui;
    RectTransform* r = ui.Element("r", nullptr, {100, 0}, {50, 50}, {1, 0.5f});
    EXPECT_EQ(r->Owner().LocalPosition(), (Vec2{1060, 0}));

    r->Owner().SetLocalPosition({1000, 20});  // as an animation or a physics body would
    EXPECT_EQ(r->AnchoredPosition(), (Vec2{40, 20}));
    r->Owner().SetPosition({900, 20});
    EXPECT_EQ(r->AnchoredPosition(), (Vec2{-60, 20}));

    // On a narrower screen the anchor moves in and the element with it.
    ui.SetScreen({2160, 1620});
    ui.Frame();
    EXPECT_EQ(r->AnchoredPosition(), (Vec2{-60, 20}));
    EXPECT_EQ(r->Owner().LocalPosition(), (Vec2{660, 20}));
}

TEST(RectTransformLayout, SetSizeKeepsStretchedAnchors) {
    UiWorld ui;
    RectTransform* r = ui.Element("r", nullptr, {0, 0}, {0, 0});
    r->SetAnchors({0, 0}, {0.5f, 1});
    r->SetSize({300, 200});
    EXPECT_EQ(r->Size(), (Vec2{300, 200}));
    EXPECT_EQ(r->SizeDelta(), (Vec2{300 - 960, 200 - 1080}));
    EXPECT_EQ(r->AnchorMax(), (Vec2{0.5f, 1}));
}

TEST(RectTransformLayout, ScreenAndLocalPointsRoundTrip) {
    UiWorld ui({2160, 1620});
    RectTransform* r = ui.Element("r", nullptr, {100, -50}, {200, 100});
    r->Owner().SetLocalRotation(30);
    r->Owner().SetLocalScale({2, 0.5f});
    for (Vec2 local : {Vec2{0, 0}, Vec2{-100, 50}, Vec2{99, -49}}) {
        Vec2 back = r->ScreenToLocal(r->LocalToScreen(local));
        EXPECT_NEAR(back.x, local.x, 1e-3);
        EXPECT_NEAR(back.y, local.y, 1e-3);
    }
    EXPECT_EQ(r->LocalToScreen({0, 0}), (Vec2{1080 + 150, 810 + 75}));
}

}  // namespace
}  // namespace Engine::Testing
