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
// what is held in memory (analytics events) can still be written to the data folder.
enum class StartupPhase { BeforeFirstScene, AfterFirstScene, Shutdown };

class Startup {
public:
    static void Add(StartupPhase phase, std::string name, std::function<void()> initialiser);
    // Runs the phase's initialisers in registration order; one that throws fails the start
    // (Fail) and the others still run; in the Shutdown phase it is only logged.
    static void Run(StartupPhase phase);
    static std::vector<std::string> Names(StartupPhase phase);

    // Called by an initialiser that cannot go on (a broken configuration asset): the runner
    // stops after the phase with this message and exit status 2, and writes it once. The first
    // failure is kept.
    static void Fail(std::string error);
    static const std::string& Failure();
    static void ClearFailure();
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
