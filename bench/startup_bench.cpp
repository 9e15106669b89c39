// Start-up: from process start to the first presented frame of "Main" in a window (the game
// exits right after it with --frames 1), against an SDL2 program that presents one empty frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pairs.hpp"

extern char** environ;

namespace {

// Runs the program to its end; false if it could not start or failed.
bool RunProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartupBaseline(benchmark::State& state) {
    for (auto _ : state)
        if (!RunProgram({NR_EMPTY_WINDOW_EXE}))
            state.SkipWithError("the empty window program failed");
}

void StartupMeasured(benchmark::State& state) {
    std::string data = (std::filesystem::temp_directory_path() / "nutty-bench-startup").string();
    RunProgram(
        {NR_GAME_EXE, "--frames", "1", "--data-dir", data});  // the first launch makes the record
    for (auto _ : state)
        if (!RunProgram({NR_GAME_EXE, "--frames", "1", "--data-dir", data}))
            state.SkipWithError("the game did not start");
    std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK(StartupBaseline)
    ->Name("startup/baseline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK(StartupMeasured)
    ->Name("startup/measured")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
NR_BENCH_TARGET("startup", 2.0);
