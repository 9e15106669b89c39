// A world with a hand-set UTC clock for the advertising tests, the simulated networks reset
// to a profile the test can read (every load fills after exactly one second unless the test
// says otherwise), and a content folder of the test's own once it writes a file (until then
// the game's content serves, with the test ad's templates).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_system.hpp"
#include "engine/data/content.hpp"
#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/world/utc_clock.hpp"
#include "engine/world/world.hpp"
#include "platform/ad_network/ad_profile.hpp"
#include "platform/ad_network_a/mobile_ads.hpp"
#include "platform/ad_network_b/placements.hpp"

namespace Tests {

class AdsFixture : public ::testing::Test {
protected:
    static constexpr double kStep = 0.25;

    static Platform::AdsProfile CertainProfile() {
        Platform::AdsProfile profile;
        for (Platform::AdNetworkProfile* network : {&profile.mobileAds, &profile.placements}) {
            network->initSeconds = 0.5f;
            network->rewardSeconds = 3;
            for (auto* format : {&network->interstitial, &network->rewarded, &network->banner}) {
                format->fill = 1;
                format->latencyMin = format->latencyMax = 1;
            }
        }
        return profile;
    }

    void SetUp() override {
        _savedRoot = Engine::Content::Root();
        Engine::Prefs::Close();
        now = Engine::UtcClock::TimePoint(std::chrono::hours(24 * 20000));
        Engine::UtcClock::SetSource([this] { return now; });
        Engine::Log::SetQuiet(true);
        UseProfile(CertainProfile());
        audio = static_cast<Engine::AudioSystem*>(world.AddSystem(
            std::make_unique<Engine::AudioSystem>(Engine::AudioSystem::Output::None)));
    }
    void TearDown() override {
        Platform::MobileAds::ResetForTests();
        Platform::Placements::ResetForTests();
        Platform::AdsProfile::Reload();
        Engine::UtcClock::SetSource(nullptr);
        Engine::Log::SetQuiet(false);
        Engine::Prefs::Close();
        if (!_root.empty()) {
            Engine::Content::SetRoot(_savedRoot);
            Engine::Template::ClearCache();
            std::filesystem::remove_all(_root);
        }
    }

    // The networks start again with this profile.
    void UseProfile(const Platform::AdsProfile& profile) {
        Platform::AdsProfile::Set(profile);
        Platform::MobileAds::ResetForTests();
        Platform::Placements::ResetForTests();
    }

    // Writes a content file; the first write moves the content root to a folder of the test.
    void Write(const std::string& relative, const std::string& text) {
        if (_root.empty()) {
            _root = std::filesystem::temp_directory_path() /
                    ("nr-ads-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::remove_all(_root);
            std::filesystem::create_directories(_root);
            Engine::Content::SetRoot(_root);
            Engine::Template::ClearCache();
        }
        auto path = _root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // Runs frames covering `seconds` of real time, the wall clock moving with them.
    void Advance(double seconds) {
        int frames = static_cast<int>(std::ceil(seconds / kStep - 1e-9));
        for (int i = 0; i < frames; ++i) Frame(kStep);
    }
    void Frame(double seconds = 1.0 / 60) {
        MoveClock(seconds);
        world.RunFrame(seconds);
    }
    void MoveClock(double seconds) {
        now += std::chrono::duration_cast<Engine::UtcClock::TimePoint::duration>(
            std::chrono::duration<double>(seconds));
    }

    Engine::UtcClock::TimePoint now;
    Engine::World world;
    Engine::AudioSystem* audio = nullptr;

private:
    std::filesystem::path _savedRoot;
    std::filesystem::path _root;
};

}  // namespace Tests
