// Buttons and toggles driven through the pointer, their handler lists and their looks.
#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "engine/ui/toggle.hpp"
#include "ui_test_world.hpp"

namespace Engine::Testing {
namespace {

// A button with a child label on its centre. The members are initialised in the order they are
// declared, and button and label both use background, so it must stay first.
struct ButtonScene : UiWorld {
    UiImage* background = Picture("button", nullptr, {0, 0}, {200, 100});
    Button* button = background->Owner().AddComponent<Button>();
    UiImage* label = Picture("label", &background->Owner(), {0, 0}, {50, 50});
    // The point is the centre of the window, where the label covers the button, so each tap also
    // tests that the press reaches the parent.
    void Tap() {
        Press({960, 540});
        Release({960, 540});
    }
};

TEST(ButtonControl, ClickHandlersWithOwnersAndRemoval) {
    ButtonScene ui;
    std::vector<std::string> heard;
    Object* listener = ui.Scene.CreateObject("listener");
    // The id is kept because a handler without an owner is removed by it; the second handler goes
    // away with its owner instead.
    ListenerId anonymous = ui.button->OnClick().AddListener([&] { heard.push_back("plain"); });
    ui.button->OnClick().AddListener(listener, [&] { heard.push_back("owned"); });
    ui.Tap();  // a press on the label bubbles up to the button
    // Handlers are called in the order they were added.
    EXPECT_EQ(heard, (std::vector<std::string>{"plain", "owned"}));

    ui.button->OnClick().RemoveListener(anonymous);
    ui.Tap();
    EXPECT_EQ(heard.back(), "owned");
    // Two entries from the first tap and one from the second, since the plain handler is gone.
    EXPECT_EQ(heard.size(), 3u);

    // A destroyed owner's handler is dropped, not called.
    ui.Scene.Destroy(listener);
    ui.Frame();
    ui.Tap();
    EXPECT_EQ(heard.size(), 3u);
    // The plain handler was removed by id and the owned one is no longer counted either, so it has
    // left the list and is not merely skipped.
    EXPECT_EQ(ui.button->OnClick().Count(), 0u);
}

TEST(ButtonControl, HandlersChangingTheListWhileItIsCalled) {
    Listeners<int> list;
    std::vector<int> heard;
    // Declared before the first handler, which captures it by reference and reads it when called;
    // the real id is assigned further down.
    ListenerId second = 0;
    list.AddListener([&](int v) {
        heard.push_back(v);
        list.RemoveListener(second);                                // not called this time
        list.AddListener([&](int w) { heard.push_back(w * 10); });  // called from the next time
    });
    second = list.AddListener([&](int v) { heard.push_back(-v); });
    list.Invoke(1);
    // The first handler removes the second before its turn comes, so -1 is never recorded, and the
    // handler it adds waits for the next call.
    EXPECT_EQ(heard, (std::vector<int>{1}));
    list.Invoke(2);
    // The first handler records 2 and adds one more handler, which waits in its turn; the one
    // added during the first call records 2 * 10 = 20. Removing second again, though it is gone,
    // does no harm.
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 20}));
    list.RemoveAllListeners();
    list.Invoke(3);
    EXPECT_EQ(heard.size(), 3u);
}

TEST(ButtonControl, NotInteractableIsGreyAndTakesNoClicks) {
    ButtonScene ui;
    auto sprite = std::make_shared<TestSprite>("button.svg", Vec2{10, 10});
    ui.background->SetSprite(sprite);
    int clicks = 0;
    ui.button->OnClick().AddListener([&] { ++clicks; });
    ui.button->SetInteractable(false);
    ui.Tap();
    EXPECT_EQ(clicks, 0);
    // The front call is the button's background, since a parent is drawn before its children.
    const DrawCall& look = ui.Draw().front();
    // The tint for a disabled button is half transparent; the pressed look uses the same grey at
    // full alpha.
    EXPECT_EQ(look.color, (Color{0.78f, 0.78f, 0.78f, 0.5f}));
    EXPECT_TRUE(look.grey);
    ui.button->Click();
    EXPECT_EQ(clicks, 0) << "a click from code obeys the same rule";

    ui.button->SetInteractable(true);
    ui.Tap();
    EXPECT_EQ(clicks, 1);
    // Both the tint and the grey flag must be taken back when the button is enabled again.
    EXPECT_EQ(ui.Draw().front().color, (Color{1, 1, 1, 1}));
    EXPECT_FALSE(ui.Draw().front().grey);
}

TEST(ButtonControl, PressedLookWhilePressedAndOverIt) {
    ButtonScene ui;
    ui.Press({960, 540});
    EXPECT_TRUE(ui.button->IsPressed());
    // The default transition tints the background while the button is pressed.
    EXPECT_EQ(ui.Draw().front().color, (Color{0.78f, 0.78f, 0.78f, 1}));
    ui.MoveTo({1500, 540});  // slid off: normal look, still down
    EXPECT_FALSE(ui.button->IsPressed());
    EXPECT_EQ(ui.Draw().front().color, (Color{1, 1, 1, 1}));
    ui.MoveTo({960, 540});
    // The button was never released, so coming back over it restores the pressed look without a
    // new press.
    EXPECT_TRUE(ui.button->IsPressed());
    ui.Release({960, 540});
    EXPECT_FALSE(ui.button->IsPressed());

    // With a sprite swap, set from fields as a template gives them, the pressed sprite is
    // drawn instead; a disabled button is greyed whatever its transition.
    auto normal = std::make_shared<TestSprite>("normal.svg", Vec2{10, 10});
    ui.background->SetSprite(normal);
    FieldList fields;
    ui.button->Fields(fields);
    FieldReader reader(FieldReader::Mode::Strict);
    // Reading the fields changes the live button: it goes from tinting to swapping sprites, and
    // the pressed sprite is given by its path.
    ASSERT_TRUE(ReadFields(
        fields, Json{{"_transition", "SpriteSwap"}, {"_pressedSprite", "art/test/wheel.svg"}},
        reader))
        << reader.Error();
    ui.Press({960, 540});
    const DrawCall& down = ui.Draw().front();
    ASSERT_NE(down.sprite, nullptr);
    EXPECT_EQ(down.sprite->Path(), "art/test/wheel.svg");
    EXPECT_FALSE(down.sprite->IsPlaceholder());
    // The swap replaces the tint, so the colour stays white while pressed.
    EXPECT_EQ(down.color, (Color{1, 1, 1, 1}));
    ui.Release({960, 540});
    // Release brings back the background's own sprite, so the swap must not overwrite it for good.
    EXPECT_EQ(ui.Draw().front().sprite, normal.get());
    ui.button->SetInteractable(false);
    EXPECT_TRUE(ui.Draw().front().grey);
}

TEST(ToggleControl, ClickFlipsAndNotifiesAndShowsItsOnGraphic) {
    UiWorld ui;
    UiImage* box = ui.Picture("toggle", nullptr, {0, 0}, {100, 100});
    auto* toggle = box->Owner().AddComponent<Toggle>();
    UiImage* check = ui.Picture("check", &box->Owner(), {0, 0}, {60, 60});
    // The toggle starts off and takes over showing this graphic, so the check disappears although
    // it was created visible.
    toggle->SetOnGraphic(check);
    std::vector<bool> heard;
    toggle->OnValueChanged().AddListener([&](bool on) { heard.push_back(on); });
    EXPECT_EQ(ui.Draw().size(), 1u) << "off: the check is hidden";

    ui.Press({960, 540});
    ui.Release({960, 540});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(ui.Draw().size(), 2u);
    ui.Press({960, 540});
    ui.Release({960, 540});
    // Each click flips the value and passes the new one: on, then off.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    toggle->SetIsOn(false);  // no change, no notice
    // The value and the check mark change, but no handler is called: the count stays at 2 while
    // two graphics are drawn.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(ui.Draw().size(), 2u);
    toggle->SetInteractable(false);
    ui.Press({960, 540});
    ui.Release({960, 540});
    // The toggle was on before the taps, so a value still on and no new notice show that neither
    // tap got through.
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace Engine::Testing
