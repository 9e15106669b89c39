// The real Level scene in the headless runner, for tests that play it as a child would: a level
// opened by number, frames, taps and keys as a finger and a keyboard give them, and the scene's
// own objects found by name.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/input/input.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/scene/scene_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world/world.hpp"
#include "level/level_config.hpp"
#include "support/temp_folder.hpp"

namespace LevelTest {

class LevelRunner : public ::testing::Test {
protected:
    void TearDown() override {
        runner.reset();
        Engine::LaunchOptions::ClearValues();
    }

    // Opens level `number` (1 is the first) on a screen of `width` x `height` pixels.
    void Open(int number, int width = 960, int height = 540) {
        Engine::LaunchOptions::Set("level", std::to_string(number));
        runner = std::make_unique<Engine::Runner>(
            Engine::HeadlessRunOptions("Level", folder / "data", width, height));
        ASSERT_TRUE(runner->Start()) << runner->Error();
        layout = World().FindComponent<LevelConfig>();
        ASSERT_NE(layout, nullptr);
        Frames(2);
    }

    // Writes a stored value into the data folder before the game starts, as an earlier launch
    // left it.
    void Store(const std::string& key, const std::string& value) {
        ASSERT_TRUE(Engine::Prefs::Open(folder / "data"));
        Engine::Prefs::SetString(key, value);
        Engine::Prefs::Close();
    }

    Engine::World& World() { return runner->GetWorld(); }
    std::string ActiveScene() { return World().GetSystem<Engine::SceneSystem>()->ActiveScene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runner->Frame();
    }
    // Frames until `seconds` of the simulated clock have passed.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }

    void Send(Engine::InputEvent e) {
        World().GetSystem<Engine::InputSystem>()->State().Queue(e);
        Frames(1);
    }
    void Pointer(Engine::InputEvent::Type type, Engine::Vec2 at) {
        Engine::InputEvent e;
        e.type = type;
        e.position = at;
        Send(e);
    }
    // A finger down and up on the middle of an element, a frame apart.
    void Tap(const Engine::Object& element) {
        Engine::Vec2 at = Centre(element);
        Pointer(Engine::InputEvent::Type::PointerDown, at);
        Pointer(Engine::InputEvent::Type::PointerUp, at);
    }
    void QueueKey(Engine::InputEvent::Type type, Engine::Key key) {
        Engine::InputEvent e;
        e.type = type;
        e.key = key;
        World().GetSystem<Engine::InputSystem>()->State().Queue(e);
    }
    // A key down for a frame, then up; the frames its events need to be heard.
    void Press(Engine::Key key) {
        QueueKey(Engine::InputEvent::Type::KeyDown, key);
        Frames(1);
        QueueKey(Engine::InputEvent::Type::KeyUp, key);
        Frames(3);
    }

    static Engine::Vec2 Centre(const Engine::Object& element) {
        auto* rect = element.GetComponent<Engine::RectTransform>();
        return rect ? rect->ScreenRect().Center() : Engine::Vec2{};
    }

    Tests::TempFolder folder;
    std::unique_ptr<Engine::Runner> runner;
    LevelConfig* layout = nullptr;
};

}  // namespace LevelTest
