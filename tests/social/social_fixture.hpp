// A headless world that draws, with a store in a temporary data folder and a home folder of its
// own whose pictures folder a stand-in `xdg-user-dir` names: what the screenshot, share and mail
// tests run in.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/app_info.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/draw/video_system.hpp"
#include "engine/input/input.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/world/world.hpp"
#include "platform/localization.hpp"
#include "platform/permissions.hpp"
#include "support/temp_folder.hpp"

namespace Tests {

class SocialFixture : public ::testing::Test {
protected:
    void SetUp() override {
        data = folder / "data";
        home = folder / "home";
        // The folder is named but not created, because tests check that saving makes it and that a
        // refusal does not. Its name is not the usual Pictures, so code that guessed instead of
        // asking xdg-user-dir would miss it.
        pictures = home / "Bilder";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(home);
        // A failure here ends SetUp before any variable is changed; TearDown still runs, and finds
        // nothing in _saved to put back.
        ASSERT_TRUE(Engine::Prefs::Open(data));
        Engine::SetDataFolder(data);
        // Both values must be saved before the first setenv: TearDown restores them from _saved,
        // and the new PATH is built from the old one.
        Remember("HOME");
        Remember("PATH");
        ::setenv("HOME", home.c_str(), 1);
        // The machine's own tool would read the tester's settings; this one names ours.
        const std::filesystem::path bin = folder / "bin";
        std::filesystem::create_directories(bin);
        WriteFile(bin / "xdg-user-dir", "#!/bin/sh\n[ \"$1\" = PICTURES ] && echo '" +
                                            pictures.string() + "' || echo \"$HOME\"\n");
        ::chmod((bin / "xdg-user-dir").c_str(), 0755);
        ::setenv("PATH", (bin.string() + ":" + _saved["PATH"].value_or("/usr/bin:/bin")).c_str(),
                 1);
        OpenWorld();
    }

    void TearDown() override {
        // The world goes first, while the store, the data folder and the changed variables its
        // objects may use are still in place.
        world.reset();
        Engine::Sprite::ClearCache();
        Engine::Prefs::Close();
        Engine::SetDataFolder({});
        for (auto& [name, value] : _saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    // Also serves as a relaunch within a test. The old world is destroyed before the new one is
    // built, so the two never exist together, and every pointer into the old one is dead
    // afterwards; video is set again here.
    void OpenWorld() {
        world.reset();
        world = std::make_unique<Engine::World>();
        world->AddSystem(std::make_unique<Engine::InputSystem>());
        Engine::VideoOptions options;
        options.headless = true;
        options.width = 160;
        options.height = 90;
        video = static_cast<Engine::VideoSystem*>(
            world->AddSystem(std::make_unique<Engine::VideoSystem>(options)));
        auto* camera = world->CreateObject("Camera")->AddComponent<Engine::Camera>();
        camera->SetOrthographicSize(2);
        camera->SetBackground({0.2f, 0.6f, 1.0f, 1});
    }

    // The time step is fixed, so 60 frames are one second of game time however long they really
    // take.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->RunFrame(1.0 / 60);
    }

    // Declared first and so destroyed last, after anything that might still use files in it.
    TempFolder folder;
    std::filesystem::path data, home, pictures;
    std::unique_ptr<Engine::World> world;
    Engine::VideoSystem* video = nullptr;

private:
    // The value is copied because a later setenv may invalidate what getenv returned. An unset
    // variable is kept as nullopt, so TearDown can remove it again rather than leave it empty.
    void Remember(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        _saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> _saved;
};

}  // namespace Tests
