// A level's frame on a large screen against the same level on a common one: 3200 x 1440 has
// 2.22 times the pixels of 1920 x 1080, and a frame (physics, UI, drawing the sky, hills, ground,
// car, blocks and controls at screen resolution) may cost at most 2.3 times as much. The game
// runs as the executable runs it headless, drawing off-screen; the pictures are rasterised
// before the measured frames, so the pair compares frames, not first draws.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/diag/log.hpp"
#include "headless_run.hpp"
#include "pairs.hpp"

namespace {

constexpr int kWarmFrames = 30;
constexpr int kFrames = 60;

void LevelFrames(benchmark::State& state, int width, int height) {
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("nutty-bench-screen-" + std::to_string(::getpid()) + "-" + std::to_string(width));
    Engine::LaunchOptions::Set("level", "1");
    {
        Engine::Runner runner(Bench::HeadlessRun("Level", folder, width, height));
        if (!runner.Start()) {
            state.SkipWithError(runner.Error().c_str());
        } else {
            for (int i = 0; i < kWarmFrames; ++i) runner.Frame();
            for (auto _ : state)
                for (int i = 0; i < kFrames; ++i) runner.Frame();
        }
    }
    Engine::LaunchOptions::ClearValues();
    Engine::Log::SetFilter(Engine::Log::Level::Info);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace

BENCHMARK_CAPTURE(LevelFrames, common, 1920, 1080)
    ->Name("level_frame_3200x1440/baseline")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LevelFrames, large, 3200, 1440)
    ->Name("level_frame_3200x1440/measured")
    ->Unit(benchmark::kMillisecond);
NR_BENCH_TARGET("level_frame_3200x1440", 2.3);
