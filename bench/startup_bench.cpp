// Start-up: from the moment the program is started to its first presented frame ("Main" in a
// window for the game), against an SDL2 program that opens a window and presents one empty
// frame. Both print the monotonic clock when their frame is up; what follows (closing the audio
// device, saving, exiting) is not start-up and is not timed. The sides alternate launch by
// launch.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pairs.hpp"

extern char** environ;

namespace {

constexpr int kLaunches = 21;  // a side

// Starts the program, reads its "first-frame NS" line and waits for its end: the seconds from
// just before the start to that frame, or -1 if it could not start, failed or printed none.
double SecondsToFirstFrame(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now().time_since_epoch();
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return -1;
    }
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long long at = 0;
    auto line = text.find("first-frame ");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line == std::string::npos ||
        std::sscanf(text.c_str() + line, "first-frame %lld", &at) != 1)
        return -1;
    return static_cast<double>(
               at - std::chrono::duration_cast<std::chrono::nanoseconds>(start).count()) /
           1e9;
}

struct Launches {
    std::string data = (std::filesystem::temp_directory_path() /
                        ("nutty-bench-startup-" + std::to_string(getpid())))
                           .string();
    double empty = 0, game = 0, failed = 0;

    double Pass(bool isGame) {
        double s = isGame ? SecondsToFirstFrame({NR_GAME_EXE, "--frames", "1", "--first-frame-time",
                                                 "--data-dir", data})
                          : SecondsToFirstFrame({NR_EMPTY_WINDOW_EXE});
        (isGame ? game : empty) += 1;
        if (s < 0) failed += 1;
        return s;
    }
};

const bool registered = [] {
    Bench::RegisterInterleaved("startup", 1.3, [] {
        auto launches = std::make_shared<Launches>();
        Bench::InterleavedPair pair;
        pair.passes = kLaunches;
        pair.setUp = [launches](std::string& error) {
            // The first launch makes the progress record; later ones start as a player's do.
            if (launches->Pass(true) < 0) {
                error = "the game did not start and present a frame";
                return false;
            }
            if (launches->Pass(false) < 0) {
                error = "the empty window program did not present a frame";
                return false;
            }
            launches->game = launches->empty = 0;
            return true;
        };
        pair.baseline = [launches] { return launches->Pass(false); };
        pair.measured = [launches] { return launches->Pass(true); };
        pair.baselineCounters = [launches] {
            return std::map<std::string, double>{{"launches", launches->empty},
                                                 {"frames", launches->empty}};
        };
        pair.measuredCounters = [launches] {
            return std::map<std::string, double>{{"launches", launches->game},
                                                 {"frames", launches->game},
                                                 {"failed", launches->failed}};
        };
        pair.tearDown = [launches] {
            std::error_code ec;
            std::filesystem::remove_all(launches->data, ec);
        };
        return pair;
    });
    return true;
}();

}  // namespace
