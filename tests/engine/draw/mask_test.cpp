// A mask on the real drawing layer: what straddles its edge is cut there, whether a fill or a
// picture, and graphics outside every mask are drawn whole again after it.
#include <gtest/gtest.h>

#include "draw_fixture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"

namespace Engine {
namespace {

class MaskDrawing : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        UseTempContent();
        WriteFile("art/red.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                  "<rect width='10' height='10' fill='#ff0000'/></svg>");
        Object* root = world->CreateObject("Canvas");
        root->AddComponent<Canvas>()->SetReferenceResolution({kWidth, kHeight});  // 1 px a unit
        canvas = root;
    }
    // An element centred at `at` (canvas units from the screen centre, y up).
    Object* Element(const char* name, Object* parent, Vec2 at, Vec2 size) {
        Object* o = world->CreateObject(name, parent ? parent : canvas);
        auto* r = o->AddComponent<RectTransform>();
        r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(at);
        return o;
    }
    Object* canvas = nullptr;
};

TEST_F(MaskDrawing, WhatStraddlesTheEdgeIsCutThereAndTheLimitEndsWithTheMask) {
    // The mask covers pixels 50..150 across and 25..75 down.
    Object* view = Element("View", nullptr, {0, 0}, {100, 50});
    view->AddComponent<RectMask>();
    // A white fill from 110 to 190 across, rows 30..40; a red picture from 120 to 180, rows
    // 55..65.
    Element("Fill", view, {50, 15}, {80, 10})->AddComponent<UiImage>()->SetColor({1, 1, 1, 1});
    Element("Picture", view, {50, -10}, {60, 10})
        ->AddComponent<UiImage>()
        ->SetSprite(Sprite::Load("art/red.svg"));
    // After the masked ones, outside the mask: pixels 0..20 across, rows 0..10.
    Element("Corner", nullptr, {-90, 45}, {20, 10})
        ->AddComponent<UiImage>()
        ->SetColor({1, 1, 1, 1});

    const Image image = Frame();
    EXPECT_EQ(PixelAt(image, 140, 35), kWhite) << "inside the mask";
    EXPECT_EQ(PixelAt(image, 160, 35), kBlack) << "the fill past the edge";
    EXPECT_EQ(PixelAt(image, 140, 60), kRed);
    EXPECT_EQ(PixelAt(image, 160, 60), kBlack) << "the picture past the edge";
    EXPECT_EQ(PixelAt(image, 149, 35), kWhite) << "cut at the edge, not before it";
    EXPECT_EQ(PixelAt(image, 150, 35), kBlack);
    EXPECT_EQ(PixelAt(image, 10, 5), kWhite) << "outside every mask: whole";
}

}  // namespace
}  // namespace Engine
