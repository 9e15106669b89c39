// A level's frame on a large screen against the same level on a common one: 3200 x 1440 has
// 2.22 times the pixels of 1920 x 1080, and a frame (physics, UI, drawing the sky, hills, ground,
// car, blocks and controls at screen resolution) may cost at most 2.3 times as much. One game,
// run as the executable runs it headless, drawing off-screen, is resized from one screen to
// the other between passes, so the sides alternate and meet the same machine; each pass first
// draws a few frames untimed, in which the pictures are rasterised for the new size, so the
// pair compares frames, not first draws. Each side reports the median of its passes.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/video_system.hpp"
#include "pairs.hpp"

namespace {

constexpr int kWarmFrames = 10;  // after each resize, untimed
constexpr int kFrames = 30;      // timed, a pass
constexpr int kPasses = 11;      // a side

struct ResizedLevel {
    std::filesystem::path folder;
    std::unique_ptr<Engine::Runner> runner;
    int width = 0, height = 0;  // the present screen
    double frames[2] = {0, 0};  // timed frames: baseline, measured

    bool Open(std::string& error) {
        folder = std::filesystem::temp_directory_path() /
                 ("nutty-bench-screen-" + std::to_string(::getpid()));
        Engine::LaunchOptions::Set("level", "1");
        runner = std::make_unique<Engine::Runner>(Engine::HeadlessRunOptions("Level", folder));
        if (!runner->Start()) {
            error = "the level did not start: " + runner->Error();
            return false;
        }
        width = 1920;
        height = 1080;
        return true;
    }

    // Seconds a frame at width x height.
    double Pass(int w, int h, bool measured) {
        if (w != width || h != height) {
            runner->Video().Resize(w, h);
            width = w;
            height = h;
        }
        for (int i = 0; i < kWarmFrames; ++i) runner->Frame();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) runner->Frame();
        frames[measured] += kFrames;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               kFrames;
    }

    void Close() {
        runner.reset();
        Engine::LaunchOptions::ClearValues();
        Engine::Log::SetFilter(Engine::Log::Level::Info);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const bool registered = [] {
    Bench::RegisterInterleaved("level_frame_3200x1440", 2.3, [] {
        auto level = std::make_shared<ResizedLevel>();
        Bench::InterleavedPair pair;
        pair.passes = kPasses;
        pair.setUp = [level](std::string& error) { return level->Open(error); };
        pair.baseline = [level] { return level->Pass(1920, 1080, false); };
        pair.measured = [level] { return level->Pass(3200, 1440, true); };
        pair.baselineCounters = [level] {
            return std::map<std::string, double>{{"frames", level->frames[0]},
                                                 {"mpx", 1920 * 1080 / 1e6}};
        };
        pair.measuredCounters = [level] {
            return std::map<std::string, double>{{"frames", level->frames[1]},
                                                 {"mpx", 3200 * 1440 / 1e6}};
        };
        pair.tearDown = [level] { level->Close(); };
        return pair;
    });
    return true;
}();

}  // namespace
