// Start-up initialisers run once per launch in two phases: before the first scene is loaded,
// and after it has been loaded and its components created; a third list runs when the runner
// stops. Register from the initialiser's own source file:
//     NR_STARTUP(BeforeFirstScene, "Game.Init", [] { Game::Init(); });
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {

// Shutdown runs after the last frame, once the world is gone and before the store closes, so
// what is held in memory (analytics, logs) can still be written to the data folder.
enum class StartupPhase { BeforeFirstScene, AfterFirstScene, Shutdown };

class Startup {
public:
    static void Add(StartupPhase phase, std::string name, std::function<void()> initialiser);
    // Runs the phase's initialisers in registration order; one that throws is logged and the
    // others still run. False when an initialiser called Fail() meanwhile, with every such
    // message, one a line, in `error`.
    static bool Run(StartupPhase phase, std::string* error = nullptr);
    // For an initialiser that finds the game cannot start (a content file it needs is missing
    // or broken): the phase still finishes, then the runner stops with ExitBadInput and
    // `error`, which should name the file and the fault.
    static void Fail(std::string error);
    static std::vector<std::string> Names(StartupPhase phase);
};

struct StartupRegistrar {
    StartupRegistrar(StartupPhase phase, const char* name, std::function<void()> initialiser) {
        Startup::Add(phase, name, std::move(initialiser));
    }
};

}  // namespace Engine

#define NR_STARTUP_CAT2(a, b) a##b
#define NR_STARTUP_CAT(a, b) NR_STARTUP_CAT2(a, b)
#define NR_STARTUP(phase, name, fn)                                                           \
    static const ::Engine::StartupRegistrar NR_STARTUP_CAT(nr_startup_registered_, __LINE__)( \
        ::Engine::StartupPhase::phase, name, fn)
