// A headless scene for the menus' tests: the level tests' scene (pump, game, silent audio,
// pointer routing at 1920 x 1080) with helpers that copy the real content templates and press
// controls where they are drawn.
#pragma once

#include <string>

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "level/level_scene.hpp"

namespace MenusTest {

using LevelTest::Heard;

class MenuScene : public LevelTest::FloatingScene {
protected:
    // A tap in the middle of the object's rectangle, as a finger gives it: down, then up a
    // frame later.
    void Press(const Engine::Object* control) {
        ASSERT_NE(control, nullptr);
        auto* rect = control->GetComponent<Engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << control->Name();
        const Engine::Rect r = rect->ScreenRect();
        const Engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        Pointer(Engine::InputEvent::Type::PointerDown, at);
        Pointer(Engine::InputEvent::Type::PointerUp, at);
    }
    Engine::Object* Find(const std::string& path) const { return world->Find(path); }
    // The first text at or under the object, as the player reads it.
    static std::string Shown(const Engine::Object* o) {
        auto* text = o ? o->GetComponentInChildren<Engine::Text>() : nullptr;
        return text ? text->GetText() : "<no text>";
    }
};

}  // namespace MenusTest
