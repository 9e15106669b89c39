// A software frame of a played level at 1920 x 1080: level 4 played by its recorded solution in
// the game's own runner (its start-up, its systems, the process as the game runs it), each frame
// drawn off-screen by SDL's software renderer, against bare SDL making the very copies, fills,
// clears and clip limits of the pass's frames again on the same renderer (the same textures at
// the same places, frame by frame). The sides alternate pass by pass; each prints what it drew.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/draw/draw_calls.hpp"
#include "engine/draw/sdl_renderer.hpp"
#include "engine/draw/video_system.hpp"
#include "engine/world/world.hpp"
#include "pairs.hpp"

namespace {

constexpr int kLevel = 4;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kWarmFrames = 60;     // the level is open and the solution has started
constexpr int kFramesPerPass = 20;  // 15 passes a side: frames 60..660, the drive and the win
constexpr int kPasses = 15;

using Clock = std::chrono::steady_clock;

struct PlayedLevel {
    std::filesystem::path folder;
    std::unique_ptr<Engine::Runner> runner;
    Engine::SdlRenderer* renderer = nullptr;
    std::vector<Engine::DrawCallLog> pass;  // the calls of the last measured pass, a frame each
    double frames = 0, replays = 0;

    bool Open(std::string& error) {
        folder = std::filesystem::temp_directory_path() /
                 ("nutty-bench-frame-" + std::to_string(::getpid()));
        Engine::LaunchOptions::Set("level", std::to_string(kLevel));
        Engine::RunOptions options = Engine::HeadlessRunOptions("Level", folder, kWidth, kHeight);
        options.script = std::string(NR_CONTENT_DIR) + "/levels/level_0" + std::to_string(kLevel) +
                         ".solution.json";
        runner = std::make_unique<Engine::Runner>(options);
        if (!runner->Start()) {
            error = "the level did not start: " + runner->Error();
            return false;
        }
        renderer = dynamic_cast<Engine::SdlRenderer*>(&runner->Video().GetRenderer());
        if (!renderer) {
            error = "the video system does not draw through SDL";
            return false;
        }
        // The frames before the first measured pass, for a first baseline pass. A texture let go
        // in a pass (text that changed, a picture at a size no longer drawn) is kept until the
        // pass has been replayed, so the replay copies it as the frame did.
        renderer->KeepTexturesForReplay(true);
        pass.assign(kFramesPerPass, {});
        for (int i = 0; i < kWarmFrames; ++i) {
            const int slot = i - (kWarmFrames - kFramesPerPass);
            renderer->RecordCalls(slot >= 0 ? &pass[slot] : nullptr);
            runner->Frame();
        }
        renderer->RecordCalls(nullptr);
        return true;
    }

    double Measured() {
        // Noting a call costs a push onto a vector kept from the last pass: nothing beside the
        // frames' own work.
        for (Engine::DrawCallLog& log : pass) log.clear();
        renderer->KeepTexturesForReplay(false);  // what the last pass let go
        renderer->KeepTexturesForReplay(true);
        const auto start = Clock::now();
        for (int i = 0; i < kFramesPerPass; ++i) {
            renderer->RecordCalls(&pass[i]);
            runner->Frame();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        renderer->RecordCalls(nullptr);
        frames += kFramesPerPass;
        return seconds / kFramesPerPass;
    }

    double Baseline() {
        const auto start = Clock::now();
        for (const Engine::DrawCallLog& log : pass) Engine::Replay(renderer->Sdl(), log);
        replays += kFramesPerPass;
        return std::chrono::duration<double>(Clock::now() - start).count() / kFramesPerPass;
    }

    std::map<std::string, double> Drawn(double count) const {
        double copies = 0, turned = 0, fills = 0, clips = 0, pixels = 0;
        for (const Engine::DrawCall& c : pass.back()) {
            copies += c.kind == Engine::DrawCall::Kind::Copy;
            turned += c.kind == Engine::DrawCall::Kind::CopyTurned;
            fills += c.kind == Engine::DrawCall::Kind::Fill;
            clips += c.kind == Engine::DrawCall::Kind::Clip;
            if (c.kind != Engine::DrawCall::Kind::Clear && c.kind != Engine::DrawCall::Kind::Clip)
                pixels += double(c.dest.w) * c.dest.h;
        }
        return {{"frames", count},
                {"copies", copies},
                {"turned", turned},
                {"fills", fills},
                {"clips", clips},
                {"copy_mpx", pixels / 1e6},
                {"world_frame", double(runner->FrameNumber())}};
    }

    void Close() {
        runner.reset();
        Engine::LaunchOptions::ClearValues();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const bool registered = [] {
    Bench::RegisterInterleaved("level_frame_1080p", 1.1, [] {
        auto level = std::make_shared<PlayedLevel>();
        Bench::InterleavedPair pair;
        pair.passes = kPasses;
        pair.setUp = [level](std::string& error) { return level->Open(error); };
        pair.measured = [level] { return level->Measured(); };
        pair.baseline = [level] { return level->Baseline(); };
        pair.measuredCounters = [level] { return level->Drawn(level->frames); };
        pair.baselineCounters = [level] { return level->Drawn(level->replays); };
        pair.tearDown = [level] { level->Close(); };
        return pair;
    });
    return true;
}();

}  // namespace
