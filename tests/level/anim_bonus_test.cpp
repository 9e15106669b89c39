// The bonus number: what it says, where it stands on screen as it rises, and that it goes when
// its animation ends.
#include "level/anim_bonus.hpp"

#include <gtest/gtest.h>

#include "engine/draw/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "level_scene.hpp"

namespace LevelTest {
namespace {

using Engine::Vec2;

class AnimBonusTest : public LevelScene {};

TEST_F(AnimBonusTest, ShowsThePaidNumberOverItsRisingNutAndGoesAtTheEndOfItsAnimation) {
    // 5 units above and below the camera on a 1080-pixel-high screen: 108 pixels a unit.
    world->CreateObject("Camera")->AddComponent<Engine::Camera>();
    Engine::Object* layout = world->CreateObject("Layout");
    Engine::Weak<Engine::Object> anim = Spawn("effects/anim_bonus.json", {2, 1}, layout);
    ASSERT_TRUE(anim);
    anim->GetComponent<AnimBonus>()->SetValue(7);
    auto* text = anim->GetComponentInChildren<Engine::Text>(true);
    EXPECT_EQ(text->GetText(), "+7");

    auto textOnScreen = [&] { return text->GetRectTransform()->LocalToScreen({0, 0}); };
    Frames(1);
    EXPECT_NEAR(textOnScreen().x, 960 + 2 * 108, 0.5f);
    EXPECT_NEAR(textOnScreen().y, 540 - 1 * 108, 3) << "over the nut, which has begun to rise";
    Seconds(0.5);
    Engine::Object* nut = anim->Find("Float");
    EXPECT_GT(nut->Position().y, 1.5f) << "risen";
    EXPECT_NEAR(textOnScreen().y, 540 - nut->Position().y * 108, 0.5f) << "and the text with it";

    Seconds(0.45);
    EXPECT_TRUE(anim);
    Seconds(0.1);
    EXPECT_FALSE(anim) << "its animation's end destroyed it";
}

}  // namespace
}  // namespace LevelTest
