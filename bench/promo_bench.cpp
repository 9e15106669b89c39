// The promotion feed taken in on the main thread: a feed with three 512 x 512 pictures (the
// more-games image, the top banner and the interstitial) parsed, its Base64 decoded, the pictures
// decoded and cached in the data folder, against decoding the same three pictures alone; and the
// longest frame while a feed is taken in against the longest frame of the same screen without it.
// The download itself runs beside the frames (polled once a frame) and is not timed here.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/runner.hpp"
#include "engine/image/image.hpp"
#include "pairs.hpp"
#include "promo/feed_intake.hpp"
#include "promo/more_game_save.hpp"
#include "promo/more_games_controller.hpp"

namespace {

using MoreGames::MoreGamesController;

constexpr int kSide = 512;

// A picture of the kind a promotion carries: soft gradients and a few round shapes, so that it
// compresses as drawn art does (neither flat colour nor noise).
std::vector<std::uint8_t> PromoPng(int seed) {
    Engine::Image image;
    image.width = image.height = kSide;
    image.rgb.resize(std::size_t(kSide) * kSide * 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* p = &image.rgb[(std::size_t(y) * kSide + x) * 3];
            const float dx = float(x - 256 - seed * 40), dy = float(y - 200);
            const bool disc = dx * dx + dy * dy < 140.0f * 140.0f;
            const bool ground = y > 380 + int(20 * std::sin(x / 40.0 + seed));
            p[0] = disc ? 255 : ground ? 90 : std::uint8_t(80 + y / 4);
            p[1] = disc ? 200 : ground ? std::uint8_t(180 + (x % 16)) : std::uint8_t(170 + y / 8);
            p[2] = disc ? std::uint8_t(40 + seed * 30) : ground ? 70 : 250;
        }
    auto png = Engine::EncodePng(image);
    return png ? *png : std::vector<std::uint8_t>{};
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    gchar* text = g_base64_encode(bytes.data(), bytes.size());
    std::string out(text);
    g_free(text);
    return out;
}

struct Feed {
    std::vector<std::vector<std::uint8_t>> pictures;
    std::string body;
};

const Feed& TheFeed() {
    static const Feed feed = [] {
        Feed f;
        for (int i = 0; i < 3; ++i) f.pictures.push_back(PromoPng(i));
        const char* keys[] = {"image", "imageSmall", "imageInterstitial"};
        const char* actions[] = {"actionUrl", "actionUrlSmall", "actionUrlInterstitial"};
        f.body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD "
            "PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\"><dict>\n<key>ImageText</key><string>Bench</string>\n";
        for (int i = 0; i < 3; ++i) {
            f.body += std::string("<key>") + keys[i] + "</key><string>" + Base64(f.pictures[i]) +
                      "</string>\n";
            f.body += std::string("<key>") + actions[i] + "</key><string>https://example.org/" +
                      keys[i] + "</string>\n";
        }
        f.body += "</dict></plist>\n";
        return f;
    }();
    return feed;
}

// The game headless on its main screen, in a data folder of its own, with no promotion server:
// the feed comes in only when the benchmark hands it over.
class PromoGame {
public:
    PromoGame() {
        _data = std::filesystem::temp_directory_path() /
                ("nutty-promo-bench-" + std::to_string(::getpid()));
        _runner = std::make_unique<Engine::Runner>(Engine::HeadlessRunOptions("Main", _data));
        if (!_runner->Start()) std::fprintf(stderr, "promo bench: %s\n", _runner->Error().c_str());
        for (int i = 0; i < 90; ++i) _runner->Frame();  // settled, everything rasterised
    }
    ~PromoGame() {
        _runner.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_data, ignored);
    }
    void Frame() { _runner->Frame(); }

private:
    std::filesystem::path _data;
    std::unique_ptr<Engine::Runner> _runner;
};

PromoGame& Game() {
    static PromoGame game;
    return game;
}

void FeedBaseline(benchmark::State& state) {
    const Feed& feed = TheFeed();
    for (auto _ : state)
        for (const auto& png : feed.pictures)
            benchmark::DoNotOptimize(Engine::DecodeImageRgba(png));
}

// From the second iteration on, every picture replaces the one cached by the last.
void FeedMeasured(benchmark::State& state) {
    const Feed& feed = TheFeed();
    Game();  // the data folder and the store the cache writes into
    for (auto _ : state) MoreGamesController::Process(feed.body);
    state.counters["loaded"] = MoreGamesController::IsLoaded ? 1 : 0;
    state.counters["cached"] = MoreGames::MoreGameSave::IsExist(MoreGames::MoreGameSave::keyBanner);
}

// The longest of the frames in which a feed is taken in, one step a frame as a fetched feed is,
// against the longest of as many frames of the same screen without it.
constexpr int kIntakeFrames = 7;  // the parse, three decodings, three publishings

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void FrameBaseline(benchmark::State& state) {
    PromoGame& game = Game();
    for (auto _ : state) {
        double longest = 0;
        for (int i = 0; i < kIntakeFrames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            game.Frame();
            longest = std::max(longest, Seconds(start));
        }
        state.SetIterationTime(longest);
    }
}

void FrameMeasured(benchmark::State& state) {
    PromoGame& game = Game();
    const Feed& feed = TheFeed();
    int steps = 0;
    for (auto _ : state) {
        MoreGames::FeedIntake intake(feed.body);
        double longest = 0;
        bool more = true;
        steps = 0;
        while (more) {
            const auto start = std::chrono::steady_clock::now();
            more = intake.Step();
            game.Frame();
            longest = std::max(longest, Seconds(start));
            ++steps;
        }
        state.SetIterationTime(longest);
    }
    state.counters["frames"] = steps;
}

const bool registered = [] {
    benchmark::RegisterBenchmark("promo_feed/baseline", FeedBaseline)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("promo_feed/measured", FeedMeasured)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("promo_frame/baseline", FrameBaseline)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("promo_frame/measured", FrameMeasured)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

NR_BENCH_TARGET("promo_feed", 1.5);
NR_BENCH_TARGET("promo_frame", 2.0);
