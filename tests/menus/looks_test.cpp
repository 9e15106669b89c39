// What a child needs of every menu screen: each control a picture at least 96 pixels high on a
// 1920 x 1080 screen, a sound at each press and a press that visibly moves the control.
#include <gtest/gtest.h>

#include <string>

#include "audio/play_sound_components.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "menus/button_bounce.hpp"
#include "menus/button_level.hpp"
#include "menus/button_play.hpp"
#include "menus/menu_runner.hpp"

namespace {

class LooksTest : public MenusTest::MenuRunner,
                  public ::testing::WithParamInterface<const char*> {};

void Check(const Engine::Object& o, int& controls) {
    if (!o.ActiveInHierarchy()) return;
    if (o.GetComponent<Engine::Button>()) {
        ++controls;
        const std::string name = o.Name();
        const Engine::Rect r = o.GetComponent<Engine::RectTransform>()->ScreenRect();
        EXPECT_GE(r.h, 96) << name;
        EXPECT_NE(o.GetComponent<Engine::UiImage>(), nullptr) << name << " is a picture";
        const bool sounds =
            o.GetComponent<PlaySoundOnClickButton>() || o.GetComponentInParent<ButtonLevel>();
        EXPECT_TRUE(sounds) << name << " makes a sound";
        const bool moves = o.GetComponent<ButtonBounce>() || o.GetComponent<ButtonPlay>();
        EXPECT_TRUE(moves) << name << " shows its press";
    }
    for (const Engine::Object* child : o.Children()) Check(*child, controls);
}

TEST_P(LooksTest, EveryControlIsABigPictureThatSoundsAndMoves) {
    StartGame(GetParam());
    Seconds(1);
    int controls = 0;
    for (const Engine::Object* root : World().Roots()) Check(*root, controls);
    EXPECT_GE(controls, 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, LooksTest, ::testing::Values("Main", "Cars", "Map"));

}  // namespace
