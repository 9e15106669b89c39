// A window built from a template file, as the game builds its screens: a canvas with a panel,
// a label and a close button; the close button sets "Hide" and the end of the closing
// animation destroys the window.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/content_fixture.hpp"
#include "engine/data/template.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/world/component_registry.hpp"
#include "ui_test_world.hpp"

namespace Engine::Testing {

// The window convention in miniature.
class TestWindow : public Component {
public:
    // The name given here must match the field name in the template. There `{"ref": "close"}`
    // points at the node whose "id" is "close", which stands further down in the same text.
    void Fields(FieldList& f) override { f("_buttonClose", _buttonClose); }
    void OnCreate() override {
        // With no button behind the reference the window gets no listener and cannot be closed
        // this way.
        if (Button* close = _buttonClose.Get())
            close->OnClick().AddListener(this,
                                         [this] { GetComponent<Animator>()->SetTrigger("Hide"); });
    }
    void OnHided() { GetWorld().Destroy(&Owner()); }

private:
    Weak<Button> _buttonClose;
};
NR_COMPONENT(TestWindow);
// The clip names its end callback as text ("end": "OnHided"), so the method has to be registered
// under the same name.
NR_ANIMATION_CALLBACK(TestWindow, OnHided);

namespace {

// Animator and TestWindow sit on the same root object, because the click handler looks for the
// Animator on its own object and the clip's track finds "Panel" by path below it.
const char* kWindowTemplate = R"({
  "name": "WindowMessage",
  "components": [
    {"type": "Canvas"},
    {"type": "Animator", "fields": {"_controller": "anim/window.json", "_unscaledTime": true}},
    {"type": "TestWindow", "fields": {"_buttonClose": {"ref": "close"}}}
  ],
  "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform", "fields": {"_sizeDelta": [900, 600]}},
      {"type": "Image", "fields": {"_color": "#2040c0"}}
    ], "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "fields": {"_anchorMin": [0, 0.5], "_anchorMax": [1, 1],
                                             "_sizeDelta": [-40, 0]}},
        {"type": "Text", "fields": {"_text": "Well done!", "_fontSize": 72, "_alignment": 1,
                                    "_raycastTarget": false}}
      ]},
      {"name": "Close", "id": "close", "components": [
        {"type": "RectTransform", "fields": {"_anchorMin": [1, 1], "_anchorMax": [1, 1],
                                             "_pivot": [1, 1], "_anchoredPosition": [-20, -20],
                                             "_sizeDelta": [120, 120]}},
        {"type": "Image", "fields": {"_sprite": "art/ui/close.svg"}},
        {"type": "Button", "fields": {"_transition": "ColorTint"}}
      ]}
    ]}
  ]
})";

// The trigger leads from any state to "Hiding", whose clip shrinks the panel from full size to
// nothing in 0.25 s and then calls OnHided.
const char* kWindowAnimation = R"({
  "clips": {
    "Hide": {"tracks": [{"path": "Panel", "property": "scale", "keys": [[0, [1, 1]], [0.25, [0, 0]]]}],
             "end": "OnHided"}
  },
  "states": {"Shown": {}, "Hiding": {"clip": "Hide"}},
  "any": [{"to": "Hiding", "trigger": "Hide"}]
})";

class WindowTemplate : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // Both caches are static and outlive a test. Clearing them here and in TearDown keeps
        // content loaded by one test from standing in for another's files of the same path.
        AnimatorController::ClearCache();
        Sprite::ClearCache();
        Write("ui/window_message.json", kWindowTemplate);
        Write("anim/window.json", kWindowAnimation);
        Write("art/ui/close.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
              R"(<circle cx="32" cy="32" r="30" fill="red"/></svg>)");
    }
    void TearDown() override {
        AnimatorController::ClearCache();
        Sprite::ClearCache();
        ContentFixture::TearDown();
    }
};

TEST_F(WindowTemplate, CloseButtonHidesAndTheAnimationEndDestroysTheWindow) {
    UiWorld ui({2160, 1620});
    std::string error;
    auto window = Template::Load("ui/window_message.json", &error);
    ASSERT_TRUE(window) << error;
    // A weak reference turns false when the window dies, which is how the end of the test sees the
    // destruction.
    Weak<Object> copy = window->Instantiate(ui.Scene);
    ASSERT_TRUE(copy);
    ui.Frame();

    auto& calls = ui.Draw();
    // Parents draw before children and siblings in order, so the calls are panel, label, close
    // button.
    ASSERT_EQ(calls.size(), 3u);
    // The panel is centred: (2160 - 1350) / 2 = 405 and (1620 - 900) / 2 = 360.
    EXPECT_RECT_NEAR(calls[0].rect, (Rect{405, 360, 1350, 900}));  // 900 x 600 at scale 1.5
    EXPECT_EQ(calls[1].text, "Well done!");
    EXPECT_FLOAT_EQ(calls[1].pixelSize, 108);
    // The close button in the panel's top-right corner, 20 units in.
    EXPECT_RECT_NEAR(calls[2].rect, (Rect{1545, 390, 180, 180}));
    ASSERT_NE(calls[2].sprite, nullptr);
    EXPECT_EQ(calls[2].sprite->Path(), "art/ui/close.svg");
    EXPECT_EQ(calls[2].sprite->NativeSize(), (Vec2{64, 64}));

    // The centre of the button: 1545 + 90 and 390 + 90. Press and Release each run a frame of
    // their own.
    ui.Press({1635, 480});
    ui.Release({1635, 480});
    Animator* animator = copy->GetComponent<Animator>();
    EXPECT_EQ(animator->CurrentState(), "Hiding");
    // The clip's 0.25 s is 15 frames of 1/60 s. After 14 (0.233 s) the window must still live; the
    // next frame ends the clip and destroys it.
    for (int i = 0; i < 14 && copy; ++i) ui.Frame();
    EXPECT_TRUE(copy) << "still closing";
    ui.Frame();
    EXPECT_FALSE(copy) << "OnHided ended it after a quarter of a second";
}

}  // namespace
}  // namespace Engine::Testing
