// The options of a game run as `nutty-roads --headless` starts it: no window or audio device, a
// simulated clock of 1/60 s a frame, drawing off-screen at the given size, with a data folder of
// the benchmark's own.
#pragma once

#include <filesystem>
#include <string>

#include "engine/app/runner.hpp"

namespace Bench {

inline Engine::RunOptions HeadlessRun(std::string scene, std::filesystem::path dataDir,
                                      int width = 1920, int height = 1080) {
    Engine::RunOptions options;
    options.headless = true;
    options.scene = std::move(scene);
    options.width = width;
    options.height = height;
    options.dataDir = std::move(dataDir);
    return options;
}

}  // namespace Bench
