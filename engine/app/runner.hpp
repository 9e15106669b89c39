// The game's frame loop around a World: options, the data folder, the log file, the store,
// the systems, the start-up phases, the first scene, scripted input and the screenshot.
// The executable is a thin main() over it; tests run it in-process the same way.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/diag/log.hpp"

namespace Engine {

class World;
class InputRecorder;
class InputScript;
class VideoSystem;

struct RunOptions {
    bool headless = false;             // no window, no audio device, 1/60 s per frame exactly
    std::filesystem::path dataDir;     // empty: DefaultDataDir()
    std::filesystem::path contentDir;  // empty: the content folder of the source tree
    std::int64_t frames = -1;          // stop after this many frames; -1: until quit
    std::string scene = "Main";        // the first scene
    std::string script;                // input to replay (docs/script-format.md)
    std::string screenshot;            // PNG of the last frame (needs --frames)
    std::string record;                // write the run's input here as a script at its end
    bool worldHash = false;            // print the physics state's hash at the end of the run
    bool firstFrameTime = false;       // print "first-frame NS" once the first frame is presented
    bool dumpPrefs = false;            // print the store as JSON lines and exit
    int width = 1280;                  // screen size in pixels
    int height = 720;
    bool sizeGiven = false;  // --size: else a window takes its remembered size
    bool help = false;
};

// The options `nutty-roads --headless` runs with: no window or audio device, a simulated clock of
// 1/60 s a frame, drawing off-screen at width x height, with everything persistent in `dataDir`
// (for tests and benchmarks that run the game in their own process).
inline RunOptions HeadlessRunOptions(std::string scene, std::filesystem::path dataDir,
                                     int width = 1920, int height = 1080) {
    RunOptions options;
    options.headless = true;
    options.scene = std::move(scene);
    options.width = width;
    options.height = height;
    options.dataDir = std::move(dataDir);
    return options;
}

// Exit statuses of the executable.
enum ExitStatus { ExitOk = 0, ExitFailure = 1, ExitBadInput = 2 };

// False with `error` for an unknown option or a missing or malformed value.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error);
std::string UsageText();
// $XDG_DATA_HOME/nutty-roads, or ~/.local/share/nutty-roads.
std::filesystem::path DefaultDataDir();

class Runner {
public:
    explicit Runner(RunOptions options);
    // The world goes first, then the Shutdown initialisers run, then the store is saved.
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Everything before the first frame. False with Error() and ExitCode() when the game
    // cannot start (a broken scene or script file, or a start-up initialiser that called
    // Startup::Fail: ExitBadInput).
    bool Start();
    // One frame: the script's events for it, the world's frame, the screenshot after the last.
    void Frame();
    // The frame count was reached or the player asked to quit.
    bool Finished() const;
    // Start, then frames until finished; the process exit status. With `worldHash` it prints
    // "world-hash " and WorldHash() in hexadecimal at the end.
    int Run();
    // The physics state now (Physics::StateHash); 0 before Start.
    std::uint64_t WorldHash() const;
    // Writes the recording now (the destructor does it too); false when it cannot.
    bool SaveRecording();

    World& GetWorld() { return *_world; }
    VideoSystem& Video() { return *_video; }
    const RunOptions& Options() const { return _options; }
    std::int64_t FrameNumber() const { return _frame; }
    const std::string& Error() const { return _error; }
    int ExitCode() const { return _exitCode; }
    // True when `--dump-prefs` printed the store and nothing else is to run.
    bool DumpedOnly() const { return _dumpedOnly; }

private:
    bool Fail(int code, std::string error);
    bool OpenDataFolder();
    void DumpPrefs();

    RunOptions _options;
    std::unique_ptr<World> _world;
    std::unique_ptr<InputScript> _script;
    std::unique_ptr<InputRecorder> _recorder;
    VideoSystem* _video = nullptr;
    std::int64_t _frame = 0;
    std::string _error;
    int _exitCode = ExitOk;
    bool _dumpedOnly = false;
    bool _startupRan = false;  // the destructor then runs the shutdown initialisers
    std::filesystem::path _savedContentRoot;
    Log::Level _savedFilter = Log::Level::Info;
    std::chrono::steady_clock::time_point _lastFrame;
};

}  // namespace Engine
