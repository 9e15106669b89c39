// What the advertising layer costs a frame: the Map scene headless at 1920 x 1080 for a player
// of long standing, with every source of the shipped order started, the first network's test
// banner strip shown at the top and the failed interstitial and rewarded loads waiting on their
// retries; against the same frame of a run whose stored order is empty (no adapter, no network
// thread, no strip, no retry).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "ads/ads_controller.hpp"
#include "ads/google_ads.hpp"
#include "ads/order_ads.hpp"
#include "ads/repeat_request.hpp"
#include "core/utils/first_run_data.hpp"
#include "engine/app/runner.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/world/utc_clock.hpp"
#include "pairs.hpp"
#include "platform/ad_network/ad_profile.hpp"
#include "platform/ad_network_a/mobile_ads.hpp"
#include "platform/ad_network_b/placements.hpp"

namespace {

using Pelluca::Ads::AdsController;

class AdsGame {
public:
    explicit AdsGame(bool ads) {
        namespace fs = std::filesystem;
        _data = fs::temp_directory_path() /
                ("nutty-ads-bench-" + std::to_string(::getpid()) + (ads ? "-ads" : "-none"));
        fs::remove_all(_data);
        fs::create_directories(_data);
        // Each run starts the layer afresh, as a launch does.
        AdsController::ResetForTests();
        Core::FirstRunData::Reset();
        Platform::AdsProfile profile;
        for (Platform::AdNetworkProfile* network : {&profile.mobileAds, &profile.placements}) {
            network->interstitial.fill = network->rewarded.fill = 0;  // retried
            network->banner.fill = 1;
        }
        Platform::AdsProfile::Set(profile);
        Platform::MobileAds::ResetForTests();
        Platform::Placements::ResetForTests();
        // A month since the first run: the pacing allows the banner.
        Engine::Prefs::Open(_data);
        Engine::Prefs::SetString(Core::FirstRunData::firstRunData,
                                 Core::FirstRunData::Text(std::chrono::floor<std::chrono::minutes>(
                                     Engine::UtcClock::Now() - std::chrono::hours(24 * 30))));
        if (!ads) Pelluca::Ads::OrderAds::Save({});
        Engine::Prefs::Close();

        _runner = std::make_unique<Engine::Runner>(Engine::HeadlessRunOptions("Map", _data));
        if (!_runner->Start()) std::fprintf(stderr, "ads bench: %s\n", _runner->Error().c_str());
        for (int i = 0; i < 240; ++i) _runner->Frame();  // the loads have ended
        AdsController::ShowBanner();
        for (int i = 0; i < 60; ++i) _runner->Frame();
        _active = Active();
        if (ads && !_active)
            std::fprintf(stderr, "ads bench: the ads layer is not as it should be measured\n");
    }
    ~AdsGame() {
        _runner.reset();
        AdsController::ResetForTests();
        Platform::MobileAds::ResetForTests();
        Platform::Placements::ResetForTests();
        Platform::AdsProfile::Reload();
        std::error_code ignored;
        std::filesystem::remove_all(_data, ignored);
    }
    void Frame() { _runner->Frame(); }
    bool Shown() const { return _active; }

private:
    // Adapters started, the first network's top strip on screen, a retry pending.
    bool Active() const {
        bool strip = false;
        for (const auto& adapter : AdsController::Adapters())
            if (auto* google = dynamic_cast<Pelluca::Ads::GoogleAds*>(adapter.get()))
                for (const auto& [pos, group] : google->Banners())
                    strip = strip || (group._bannerView && group._bannerView->Visible());
        auto* retries = Pelluca::Ads::RepeatRequest::Instance();
        return strip && retries && retries->IsWork("Interst") && retries->IsWork("Reward");
    }

    std::filesystem::path _data;
    std::unique_ptr<Engine::Runner> _runner;
    bool _active = false;
};

constexpr int kFramesPerPass = 300;  // timed, after the game's own warm-up
constexpr int kPasses = 7;           // a side

struct Sides {
    double frames[2] = {0, 0};  // timed frames: without ads, with them
    double shown = 0;           // passes with the ads layer as it should be measured
};

// A game made for the pass and gone at its end: the store and the ad layer are the process's
// own, so only one game can be running, and the sides alternate pass by pass rather than frame
// by frame. Seconds a frame.
double Pass(Sides& sides, bool ads) {
    AdsGame game(ads);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFramesPerPass; ++i) game.Frame();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sides.frames[ads] += kFramesPerPass;
    sides.shown += ads && game.Shown();
    return seconds / kFramesPerPass;
}

// The difference sought is a few per cent, well inside what a busy machine does to one run of
// each side; the median of alternating passes is not moved by a spike in one of them.
const bool registered = [] {
    Bench::RegisterInterleaved("ads_frame", 1.05, [] {
        auto sides = std::make_shared<Sides>();
        Bench::InterleavedPair pair;
        pair.passes = kPasses;
        pair.baseline = [sides] { return Pass(*sides, false); };
        pair.measured = [sides] { return Pass(*sides, true); };
        pair.baselineCounters = [sides] {
            return std::map<std::string, double>{{"frames", sides->frames[0]}};
        };
        pair.measuredCounters = [sides] {
            return std::map<std::string, double>{{"frames", sides->frames[1]},
                                                 {"ads_shown", sides->shown}};
        };
        return pair;
    });
    return true;
}();

}  // namespace
