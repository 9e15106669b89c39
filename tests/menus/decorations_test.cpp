// The decorations' motion: a drifting cloud wraps, a flyer crosses its area back and forth at
// heights and scales within it, a text steps through its states, a floating text fades out.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/ui/rect_transform.hpp"
#include "menus/menu_scene.hpp"
#include "menus/text_animation.hpp"
#include "menus/text_effect.hpp"

namespace {

using DecorationsTest = MenusTest::MenuScene;

// The cloud flies left from 0 to -500 at 100 units a second, which takes five seconds. The loop
// allows six, so a cloud that never wraps ends in a failed check instead of an endless loop.
TEST_F(DecorationsTest, ACloudPastItsFinishGoesBackToItsStartInTheSameFrame) {
    Engine::Object* canvas = SpawnJson("cloud", R"({
        "name": "Sky", "components": [{"type": "Canvas"}], "children": [{
          "name": "Cloud", "components": [
            {"type": "RectTransform", "fields": {"_anchoredPosition": [0, 300]}},
            {"type": "Fly", "fields": {"_speed": 100, "_finishX": -500}}]}]})");
    auto* rect = canvas->Children().front()->GetComponent<Engine::RectTransform>();
    Frames(1);  // started
    float lowest = 0;
    bool wrapped = false;
    for (int frame = 0; frame < 6 * 60 && !wrapped; ++frame) {
        const float before = rect->AnchoredPosition().x;
        Frames(1);
        const float x = rect->AnchoredPosition().x;
        lowest = std::min(lowest, x);
        // The flight only ever lowers x, so a rise from one frame to the next can be nothing but
        // the jump back to the start.
        if (x > before) {
            wrapped = true;
            EXPECT_FLOAT_EQ(x, 0) << "back at its start";
            // One frame at 60 a second covers about 1.7 units, so the last place before the jump
            // must lie within 2 of the finish. A cloud that wrapped too early would fail here.
            EXPECT_NEAR(before, -500, 2) << "only once past the finish";
        }
    }
    EXPECT_TRUE(wrapped);
    EXPECT_GE(lowest, -500) << "never drawn past the finish";
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, 300);
}

// The area is 1000 wide with its pivot in the middle, so x runs from -500 to 500. A crossing of 1
// second and a pause of 0.5 give a turn every 1.5 seconds, about four crossings in the six seconds
// watched.
TEST_F(DecorationsTest, AFlyerCrossesBothWaysWithinItsAreaAndScalesWithHeight) {
    // Bottom pivot: heights run from 0 to the area's height.
    Engine::Object* canvas = SpawnJson("flyer", R"({
        "name": "Sky", "components": [{"type": "Canvas"}], "children": [{
          "name": "Area", "components": [
            {"type": "RectTransform", "fields": {"_pivot": [0.5, 0], "_sizeDelta": [1000, 400]}},
            {"type": "FlyPingPong", "fields": {"_scaleRane": [0.5, 1.5], "_duration": 1,
                                               "_delayBetweenFly": 0.5, "_image": {"ref": "bird"}}}],
          "children": [{"name": "Bird", "id": "bird", "components": [
            {"type": "RectTransform", "fields": {"_sizeDelta": [100, 100]}}]}]}]})");
    Engine::Object* bird = canvas->Find("Area/Bird");
    auto* rect = bird->GetComponent<Engine::RectTransform>();
    // Direction 0 matches neither way of flying, so the first movement seen already counts as a
    // crossing.
    int crossings = 0, lastDirection = 0;
    float previousX = rect->AnchoredPosition().x;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        Frames(1);
        const Engine::Vec2 p = rect->AnchoredPosition();
        const Engine::Vec2 s = bird->LocalScale();
        ASSERT_GE(p.x, -500);
        ASSERT_LE(p.x, 500);
        ASSERT_GE(p.y, 0);
        ASSERT_LE(p.y, 400);
        // A jump is the start of the first crossing, from where the picture was laid out.
        if (p.x != previousX && std::abs(p.x - previousX) < 100) {
            // Frames of the pause do not get here, since x stands still in them; only a real
            // change of direction adds a crossing.
            const int direction = p.x > previousX ? 1 : -1;
            if (direction != lastDirection) ++crossings;
            lastDirection = direction;
            // The range 0.5 to 1.5 is spread over the height of 400: at the bottom the scale is
            // 0.5, at 200 it is 1, at the top 1.5. The size is taken without its sign, as the sign
            // serves for facing.
            EXPECT_NEAR(std::abs(s.y), 0.5f + p.y / 400, 1e-4) << "scale follows height";
            // On arrival it turns round at once, ready for the way back.
            if (std::abs(p.x) < 500) {
                EXPECT_EQ(s.x > 0, direction > 0) << "faces the way it flies";
            }
        }
        previousX = p.x;
    }
    EXPECT_GE(crossings, 3) << "left to right first, then back, and again";
}

// The label already shows the first state, so the first step goes to "b". Five steps give b, c, a,
// b, c, wrapping once and ending on index 2. SetNext is called directly, so no waiting is
// involved.
TEST_F(DecorationsTest, TextStatesComeInTurnStartingFromTheSecond) {
    Engine::Object* canvas = SpawnJson("dots", R"({
        "name": "Screen", "components": [{"type": "Canvas"}], "children": [{
          "name": "Label", "components": [
            {"type": "RectTransform"}, {"type": "Text", "fields": {"_text": "a"}},
            {"type": "TextAnimation", "fields": {"_states": ["a", "b", "c"]}}]}]})");
    auto* animation = canvas->Children().front()->GetComponent<TextAnimation>();
    std::string seen;
    for (int i = 0; i < 5; ++i) {
        animation->SetNext();
        seen += Shown(canvas->Children().front());
    }
    EXPECT_EQ(seen, "bcabc");
    EXPECT_EQ(animation->CurentIndex, 2);
}

TEST_F(DecorationsTest, AFloatingTextDriftsFadesAndGoes) {
    Engine::Object* canvas = SpawnJson("word", R"({
        "name": "Screen", "components": [{"type": "Canvas"}], "children": [{
          "name": "Word", "components": [
            {"type": "RectTransform"}, {"type": "Text", "fields": {"_color": "#ff8800"}},
            {"type": "TextEffect"}]}]})");
    Engine::Object* word = canvas->Children().front();
    // The text removes its own object at the end, after which the plain pointer must not be
    // touched; the weak handle can still be asked.
    Engine::Weak<Engine::Object> alive = word;
    Frames(1);
    auto* effect = word->GetComponent<TextEffect>();
    effect->StartRoutine(effect->View({1, 2}, {4, 0}, "Yay", 1));
    // No frame has run since StartRoutine, so the routine must set the text before its first wait.
    EXPECT_EQ(Shown(word), "Yay");
    Seconds(0.5);
    auto* text = word->GetComponent<Engine::Text>();
    // The alpha follows a quarter of a cosine: halfway through the one second it is cos(45°),
    // about 0.71, not 0.5.
    EXPECT_NEAR(text->GetColor().a, std::cos(std::numbers::pi / 4), 0.03);
    EXPECT_NEAR(text->GetColor().r, 1, 1e-6) << "colour kept";
    // The second vector is a distance, not a target: from 1, half of 4 leads to 3.
    EXPECT_NEAR(word->Position().x, 3, 0.1) << "half the way";
    // 1.1 seconds in all, just past the duration of 1.
    Seconds(0.6);
    EXPECT_FALSE(alive);
}

}  // namespace
