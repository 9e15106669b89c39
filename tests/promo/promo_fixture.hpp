// The promotion's world: a store and data folder of their own, and a real HTTPS server on
// 127.0.0.1 (tests/promo/feed_server.py) with its own certificate authority, whose feed each test
// writes as JSON. A "run" is one launch of the game: a new world with the controller.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/app_info.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/world/world.hpp"
#include "platform/reachability.hpp"
#include "promo/more_games_controller.hpp"
#include "support/temp_folder.hpp"

extern char** environ;

namespace Tests {

class PromoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        data = folder / "data";
        server = folder / "server";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(server);
        StartServer();
        ASSERT_TRUE(Engine::Prefs::Open(data));
        Engine::SetDataFolder(data);
        Platform::Reachability::SetAnswer(true);
        MoreGames::PromoSettings settings;
        settings.baseAddress = "https://127.0.0.1:" + port;
        settings.caFile = (server / "ca.pem").string();
        settings.timeoutSeconds = 2;
        MoreGames::MoreGamesController::SetSettings(settings);
        Forget();
    }

    void TearDown() override {
        world.reset();
        Forget();
        MoreGames::MoreGamesController::SetSettings({});
        Platform::Reachability::SetAnswer(std::nullopt);
        Engine::Prefs::Close();
        Engine::SetDataFolder({});
        if (_server > 0) {
            ::kill(_server, SIGKILL);
            int status = 0;
            ::waitpid(_server, &status, 0);
        }
    }

    // The answer of the server from now on.
    void Feed(const nlohmann::json& feed) { WriteFile(server / "feed.json", feed.dump()); }

    static nlohmann::json Png(int w, int h, int r = 200, int g = 80, int b = 20) {
        return {{"png", {w, h, {r, g, b}}}};
    }

    // A launch: a new world whose controller reads the cache and asks for the feed; frames run
    // until the feed is dealt with (at most ten seconds).
    void Run() {
        NewWorld();
        RunUntilFinished();
    }

    void NewWorld() {
        world.reset();
        Forget();
        Engine::Prefs::Close();
        ASSERT_TRUE(Engine::Prefs::Open(data));
        world = std::make_unique<Engine::World>();
        world->CreateObject("MoreGamesController")->AddComponent<MoreGames::MoreGamesController>();
    }

    void RunUntilFinished() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!MoreGames::MoreGamesController::FeedFinished() &&
               std::chrono::steady_clock::now() < until) {
            world->RunFrame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(MoreGames::MoreGamesController::FeedFinished());
    }

    // The requests the server has had, path and query, oldest first.
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::ifstream in(server / "requests");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path File(const std::string& name) const { return data / name; }

    TempFolder folder;
    std::filesystem::path data, server;
    std::string port;
    std::unique_ptr<Engine::World> world;

private:
    static void Forget() {
        MoreGames::MoreGamesController::Reset();
        MoreGames::MoreGameSave::Reset();
    }

    void StartServer() {
        const std::string script = std::string(NR_TEST_SOURCE_DIR) + "/promo/feed_server.py";
        std::vector<std::string> argv{"python3", script, server.string()};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        ASSERT_EQ(posix_spawnp(&_server, "python3", nullptr, nullptr, args.data(), environ), 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(server / "port")) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the feed server did not start";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        port = ReadFile(server / "port");
    }

    pid_t _server = -1;
};

}  // namespace Tests
