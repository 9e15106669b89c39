// The whole game in-process, headless at 1920 x 1080 (so reference units are pixels), for tests
// of the menu scenes as they ship: start-up, the scenes from content/, the curtain, a fresh data
// folder per test, taps where a child would tap.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/scenes/type_scene.hpp"
#include "engine/app/runner.hpp"
#include "engine/diag/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/scene_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world/world.hpp"
#include "support/temp_folder.hpp"

namespace MenusTest {

class MenuRunner : public ::testing::Test {
protected:
    void TearDown() override {
        runner.reset();
        TypeSwitchingExt::ResetForTests();
        Engine::Log::SetFilter(_filter);
    }
    // The shipped content with some files replaced (content path -> text): a mirror of
    // content/ made of links, for bad or unusual content. Returns the folder to start from.
    std::filesystem::path ContentWith(const std::map<std::string, std::string>& files,
                                      const std::string& name = "content") {
        namespace fs = std::filesystem;
        const fs::path source = NR_CONTENT_DIR, mirror = folder / name;
        for (const auto& entry : fs::recursive_directory_iterator(source)) {
            const fs::path target = mirror / fs::relative(entry.path(), source);
            if (entry.is_directory())
                fs::create_directories(target);
            else if (!files.count(fs::relative(entry.path(), source).generic_string()))
                fs::create_symlink(entry.path(), target);
        }
        for (const auto& [path, text] : files) {
            fs::create_directories((mirror / path).parent_path());
            std::ofstream(mirror / path) << text;
        }
        return mirror;
    }
    // The game from `scene`, with `script` replayed when given; log lines of every level are
    // kept (the game quiets its log after start-up) so that tests can read them.
    void StartGame(const std::string& scene = "Main", const std::string& script = "",
                   const std::filesystem::path& content = {}) {
        TypeSwitchingExt::ResetForTests();
        Engine::RunOptions o;
        o.headless = true;
        o.width = screenWidth;
        o.height = screenWidth * 9 / 16;
        o.dataDir = folder / dataName;
        o.scene = scene;
        o.script = script;
        o.contentDir = content;
        runner = std::make_unique<Engine::Runner>(o);
        ASSERT_TRUE(runner->Start()) << runner->Error();
        Engine::Log::SetFilter(Engine::Log::Level::Info);
        Frames(3);
    }
    Engine::World& World() { return runner->GetWorld(); }
    std::string Scene() { return World().GetSystem<Engine::SceneSystem>()->ActiveScene(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runner->Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // Frames until the scene named is shown and its curtain has opened (at most ten seconds);
    // with `settle`, until the curtain no longer covers it either.
    bool WaitForScene(const std::string& name, bool settle = true) {
        for (int i = 0; i < 600; ++i) {
            if (Scene() == name && !World().Find("Switcher/Curtain/Lock")) {
                if (settle) Seconds(1.5);  // the curtain's opening still covers the screen
                return true;
            }
            Frames(1);
        }
        return false;
    }
    void Tap(Engine::Vec2 at) {
        Engine::Input& in = World().GetSystem<Engine::InputSystem>()->State();
        in.Queue({Engine::InputEvent::Type::PointerDown, at});
        Frames(1);
        in.Queue({Engine::InputEvent::Type::PointerUp, at});
        Frames(1);
    }
    // A tap in the middle of where the object is drawn now.
    void Press(const std::string& path) {
        Engine::Object* o = World().Find(path);
        ASSERT_NE(o, nullptr) << path;
        Tap(Middle(o));
    }
    static Engine::Vec2 Middle(const Engine::Object* o) {
        auto* rect = o->GetComponent<Engine::RectTransform>();
        return rect ? rect->ScreenRect().Center() : Engine::Vec2{-1, -1};
    }

    Tests::TempFolder folder;
    std::string dataName = "data";  // the data folder under `folder`
    int screenWidth = 1920;         // 16:9; scripts are scaled to it, taps of Press follow it
    std::unique_ptr<Engine::Runner> runner;

private:
    Engine::Log::Level _filter = Engine::Log::Filter();
};

}  // namespace MenusTest
