/*
 * Turns the command line into options, builds the world with its systems, drives it frame by frame
 * and takes it down again. ParseRunOptions fills the RunOptions that a Runner is made from; Run
 * then calls Start, repeats Frame until Finished, and yields the exit code. The world owns the
 * systems, so the video pointer kept beside it is good only while the world lives. The content
 * root, log file and store are shared by the whole process, which is why Start remembers what it
 * replaces and the destructor undoes its work in a fixed order.
 */
#include "engine/app/runner.hpp"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/app/app_info.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/app/startup.hpp"
#include "engine/app/window_state.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/data/content.hpp"
#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/video_system.hpp"
#include "engine/image/image.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_recorder.hpp"
#include "engine/input/input_script.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/scene_system.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

// A headless run advances by this fixed step however long a frame really takes: 60 frames are one
// simulated second on a slow machine too.
constexpr double kHeadlessFrame = 1.0 / 60.0;

// Accepts the text only when the number reaches its very end and lies in low..high, so "12x" and
// "" fail. errno is cleared first because strtoll sets it on overflow but does not reset it on
// success. `out` is untouched on failure.
bool ParseCount(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || v < low || v > high) return false;
    out = v;
    return true;
}

}  // namespace

// The first usable place wins: XDG_DATA_HOME when it is an absolute path, then HOME, then the
// working directory. A variable that is set but empty counts as missing.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "nutty-roads";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "nutty-roads";
    return std::filesystem::current_path() / "nutty-roads-data";
}

std::string UsageText() {
    std::string text =
        "usage: nutty-roads [options]\n"
        "  --headless          no window and no audio device; 1/60 s per frame\n"
        "  --data-dir DIR      where everything persistent goes\n"
        "  --content-dir DIR   where the game's content is\n"
        "  --frames N          stop after N frames\n"
        "  --scene NAME        the first scene (default Main)\n"
        "  --script FILE       replay timed pointer, touch and key events\n"
        "  --screenshot FILE   write the last frame as PNG (with --frames)\n"
        "  --record FILE       write the run's pointer, touch and key events as a script\n"
        "  --world-hash        print a hash of every physics body's state at the end\n"
        "  --first-frame-time  print when the first frame was presented (monotonic clock)\n"
        "  --size WxH          screen size in pixels (default 1280x720)\n"
        "  --dump-prefs        print every stored key and value as JSON lines and exit\n";
    for (const auto& o : LaunchOptions::Registered()) {
        std::string left = "--" + o.name + (o.value.empty() ? "" : " " + o.value);
        // Lines the help up with the fixed text above: "--level N" has 9 characters and is padded
        // to 20. A left part of 20 or more still gets one blank before its help.
        left.resize(std::max<std::size_t>(left.size() + 1, 20), ' ');
        text += "  " + left + o.help + "\n";
    }
    return text;
}

// Fills `out` as it goes, so after a false return it holds whatever came before the bad argument,
// and `error` says what was wrong. A repeated option overwrites its earlier value.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the current option's value and moves `i` onto it, so the
        // loop's own step passes it: for "--frames 10" at 0 and 1, the loop goes on at 2. The next
        // argument is taken even if it starts with "--".
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            out.headless = true;
        else if (a == "--dump-prefs")
            out.dumpPrefs = true;
        else if (a == "--world-hash")
            out.worldHash = true;
        else if (a == "--first-frame-time")
            out.firstFrameTime = true;
        else if (a == "--help" || a == "-h")
            out.help = true;
        else if (a == "--data-dir") {
            if (!value(v)) return false;
            out.dataDir = v;
        } else if (a == "--content-dir") {
            if (!value(v)) return false;
            out.contentDir = v;
        } else if (a == "--scene") {
            if (!value(out.scene)) return false;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--record") {
            if (!value(out.record)) return false;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!ParseCount(v, 1, 1'000'000'000, out.frames)) {
                error = "--frames needs a whole number from 1";
                return false;
            }
        } else if (a == "--size") {
            if (!value(v)) return false;
            // "1280x720" splits at index 4 into "1280" and "720". The check for a missing 'x' must
            // come first, as the substr calls rely on a real position; "1280x720x2" fails because
            // "720x2" is not a whole number.
            auto x = v.find('x');
            std::int64_t w = 0, h = 0;
            if (x == std::string::npos || !ParseCount(v.substr(0, x), 64, 8192, w) ||
                !ParseCount(v.substr(x + 1), 64, 8192, h)) {
                error = "--size needs WIDTHxHEIGHT, each from 64 to 8192";
                return false;
            }
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
            // Tells Start to leave the remembered window size and fullscreen state alone.
            out.sizeGiven = true;
        } else if (a.rfind("--", 0) == 0 && LaunchOptions::Find(a.substr(2))) {
            // Reached only after the built-in names, so a registered option cannot take over one
            // of them. The value goes to the process-wide LaunchOptions, not to `out`; a flag is
            // stored as "1" so that Get can tell it was given.
            const auto* o = LaunchOptions::Find(a.substr(2));
            if (o->value.empty()) {
                LaunchOptions::Set(o->name, "1");
            } else {
                if (!value(v)) return false;
                LaunchOptions::Set(o->name, v);
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Frame writes the picture when its counter equals this limit, so without a limit that moment
    // would not come. Checked after the loop, so the two options may come in either order.
    if (!out.screenshot.empty() && out.frames < 0) {
        error = "--screenshot needs --frames";
        return false;
    }
    return true;
}

Runner::Runner(RunOptions options) : _options(std::move(options)) {}

Runner::~Runner() {
    // Does nothing after a completed Run, which has already saved. It matters when Start failed
    // after the recorder was made.
    SaveRecording();
    // Must precede the world's reset, which destroys the video system. Headless and dump runs have
    // no window and leave the remembered state as it was.
    if (_video && _video->HasWindow()) {
        const Vec2 size = _video->WindowedSize();
        SaveWindowState(_options.dataDir,
                        {static_cast<int>(size.x), static_cast<int>(size.y), _video->Fullscreen()});
    }
    Log::SetFilter(_savedFilter);
    // The world goes first, then the shutdown initialisers, then the store, so that components and
    // initialisers can still write to the store while they finish. The log file is let go last and
    // catches messages from all of these.
    _world.reset();
    if (_startupRan) Startup::Run(StartupPhase::Shutdown);
    Prefs::Close();
    SetDataFolder({});
    if (!_savedContentRoot.empty()) Content::SetRoot(_savedContentRoot);
    Log::SetFile({});
}

// Returns false in every case, so Start can leave with `return Fail(...)`.
bool Runner::Fail(int code, std::string error) {
    _exitCode = code;
    _error = std::move(error);
    // Written here only, once: the initialiser that failed left the writing to the runner.
    Log::Error(_error);
    return false;
}

// On failure neither the log file nor the store is opened. Start ignores the result on purpose: an
// unwritable disk costs the saving, not the game.
bool Runner::OpenDataFolder() {
    if (_options.dataDir.empty()) _options.dataDir = DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(_options.dataDir, ec);
    if (ec) {
        Log::Error("cannot create the data folder " + _options.dataDir.string() + ": " +
                   ec.message() + "; the game runs without saving");
        return false;
    }
    SetDataFolder(_options.dataDir);
    // Set before the store is opened, so that the store's own complaints reach the file.
    Log::SetFile(_options.dataDir / "nutty-roads.log");
    // A store that cannot be written still runs in memory; it logs why.
    Prefs::Open(_options.dataDir);
    return true;
}

void Runner::DumpPrefs() {
    for (const auto& entry : Prefs::Entries())
        std::printf("%s\n", KeyValueStore::EntryJson(entry).c_str());
    std::fflush(stdout);
}

// False means that _exitCode and _error are set and no frame may run. The order matters: the data
// folder is settled before the window state is read from it, and all systems exist before the
// first initialiser runs.
bool Runner::Start() {
    _savedFilter =
        Log::Filter();  // start-up quietens the log; a run in a test process gives it back
    if (!_options.contentDir.empty()) {
        _savedContentRoot = Content::Root();
        Content::SetRoot(_options.contentDir);
        // Templates cached so far came from the previous content root.
        Template::ClearCache();
    }
    if (_options.dumpPrefs) {
        // Only reads: no folder, log file or store file is made, moved or written.
        if (_options.dataDir.empty()) _options.dataDir = DefaultDataDir();
        // A store that cannot be read sets the exit code, yet the dump and the close still follow.
        if (!Prefs::OpenReadOnly(_options.dataDir)) _exitCode = ExitFailure;
        DumpPrefs();
        Prefs::Close();
        _dumpedOnly = true;
        return true;
    }
    OpenDataFolder();
    Log::Info("content from " + Content::Root().string());
    // Loaded before the world is made, so a bad script ends the run before any window opens.
    if (!_options.script.empty()) {
        _script = std::make_unique<InputScript>();
        std::string error;
        if (!_script->Load(_options.script, &error)) return Fail(ExitBadInput, error);
    }

    if (!_options.record.empty()) _recorder = std::make_unique<InputRecorder>();

    _world = std::make_unique<World>();
    auto* input = static_cast<InputSystem*>(_world->AddSystem(std::make_unique<InputSystem>()));
    input->State().SetScreenSize(
        {static_cast<float>(_options.width), static_cast<float>(_options.height)});
    VideoOptions video;
    video.headless = _options.headless;
    video.width = _options.width;
    video.height = _options.height;
    video.icon = Content::Root() / "art/app/nutty-roads.svg";
    if (!_options.headless && !_options.sizeGiven) {
        // Relies on OpenDataFolder having put the default into dataDir when none was given.
        if (auto remembered = LoadWindowState(_options.dataDir)) {
            video.width = remembered->width;
            video.height = remembered->height;
            video.fullscreen = remembered->fullscreen;
        }
    }
    video.readableFrames = !_options.screenshot.empty();  // else a screen-sized texture spared
    _video = static_cast<VideoSystem*>(_world->AddSystem(std::make_unique<VideoSystem>(video)));
    // A game nobody can see must not go on running: the player asked for a window.
    if (!_options.headless && !_video->HasWindow())
        return Fail(ExitBadInput,
                    "no display to open the game's window on (is DISPLAY or WAYLAND_DISPLAY "
                    "set?); --headless runs without one");
    _world->AddSystem(std::make_unique<EventSystem>());  // pointer events to the UI, step 3
    auto* scenes = static_cast<SceneSystem*>(_world->AddSystem(std::make_unique<SceneSystem>()));
    scenes->SetLoadsAwaited(_options.headless);  // the simulated clock does not wait for disks
    _world->AddSystem(std::make_unique<Physics>());
    _world->AddSystem(std::make_unique<AudioSystem>(
        _options.headless ? AudioSystem::Output::None : AudioSystem::Output::Device));

    // Set before the first phase runs, so the shutdown phase follows even when an initialiser or
    // the scene fails.
    _startupRan = true;
    // The failure is kept for the whole process; one left by an earlier run would otherwise stop
    // this one.
    Startup::ClearFailure();
    Startup::Run(StartupPhase::BeforeFirstScene);
    if (!Startup::Failure().empty()) return Fail(ExitBadInput, Startup::Failure());
    std::string error;
    if (!scenes->LoadNow(*_world, _options.scene, &error)) return Fail(ExitBadInput, error);
    Startup::Run(StartupPhase::AfterFirstScene);
    if (!Startup::Failure().empty()) return Fail(ExitBadInput, Startup::Failure());
    // Taken last, so the time spent loading does not count into the first frame's step.
    _lastFrame = std::chrono::steady_clock::now();
    return true;
}

void Runner::Frame() {
    // Counted before the work, so frames are numbered from 1 and the last one equals the --frames
    // value.
    ++_frame;
    if (_script) {
        Input& input = _world->GetSystem<InputSystem>()->State();
        // Fed before RunFrame, so this frame already sees the events. The callback turns a world
        // position into screen pixels through the main camera, and gives nothing while there is no
        // such camera.
        _script->Feed(_frame, input, [this, &input](Vec2 at) -> std::optional<Vec2> {
            const Camera* camera = Camera::Main(*_world);
            if (!camera) return std::nullopt;
            return camera->WorldToScreen(at, input.ScreenSize());
        });
    }
    double seconds = kHeadlessFrame;
    if (!_options.headless) {
        auto now = std::chrono::steady_clock::now();
        // Measured from start to start of frames, so the sleep at the end of the previous frame is
        // included.
        seconds = std::chrono::duration<double>(now - _lastFrame).count();
        _lastFrame = now;
    }
    // Read before RunFrame moves the clock on: the recorder gets the time at which the frame
    // began.
    const double began = _world->GetTime().RealTime;
    _world->RunFrame(seconds);
    if (_options.firstFrameTime && _frame == 1) {
        // For the start-up benchmark: nanoseconds of the system's monotonic clock, which the
        // program that started this one reads as well.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("first-frame %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
    }
    if (_recorder) _recorder->Take(began, _world->GetSystem<InputSystem>()->State());
    if (!_options.screenshot.empty() && _frame == _options.frames) {
        if (EncodePng(_video->CaptureScreen(), _options.screenshot))
            Log::Info("screenshot written to " + _options.screenshot);
        else
            Log::Error("cannot write the screenshot " + _options.screenshot);
    }
    // _lastFrame is this frame's start, so a frame that took 5 ms sleeps for 11 more. After the
    // last frame there is no wait.
    if (!_options.headless && !Finished()) {
        // Without vsync a frame could take no time at all; keep to about 60 a second.
        auto spent = std::chrono::steady_clock::now() - _lastFrame;
        if (spent < std::chrono::milliseconds(16))
            std::this_thread::sleep_for(std::chrono::milliseconds(16) - spent);
    }
}

bool Runner::Finished() const {
    if (_dumpedOnly || !_world) return true;
    // A negative count means no limit.
    if (_options.frames >= 0 && _frame >= _options.frames) return true;
    return _world->GetSystem<InputSystem>()->State().QuitRequested();
}

int Runner::Run() {
    if (!Start()) return _exitCode;
    while (!Finished()) Frame();
    // Taken after the last frame, while the world still exists.
    if (_options.worldHash && _world) {
        std::printf("world-hash %016llx\n", static_cast<unsigned long long>(WorldHash()));
        std::fflush(stdout);
    }
    // Saved here rather than left to the destructor, so that a failed write can still change the
    // exit code.
    if (!SaveRecording()) _exitCode = ExitFailure;
    return _exitCode;
}

std::uint64_t Runner::WorldHash() const {
    const Physics* physics = _world ? _world->GetSystem<Physics>() : nullptr;
    // 0 stands for a run without a world or without physics.
    return physics ? physics->StateHash() : 0;
}

bool Runner::SaveRecording() {
    // Nothing to record counts as success, so ordinary runs keep their exit code.
    if (!_recorder) return true;
    std::string error;
    bool saved = _recorder->Save(_options.record, &error);
    if (saved)
        Log::Info("the run's input was written to " + _options.record);
    else
        Log::Error(error);
    _recorder.reset();  // once: a later call has nothing new to write
    return saved;
}

}  // namespace Engine
