/*
 * Starts programs through posix_spawnp with an argument vector and /dev/null as standard input.
 * StartProgram returns as soon as the child runs and leaves the waiting to a detached thread.
 * RunProgramForOutput stays with its child, collects standard output through a pipe up to a
 * deadline, then reaps it and judges its exit status.
 */
#include "engine/device/start_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/diag/log.hpp"

extern char** environ;

namespace Engine {

bool StartProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        Log::Error("StartProgram: no program named");
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers lead into `argv`'s own strings, which must stay unchanged until the spawn call
    // returns. The null pointer after them marks the end of the list.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawnp returns the error number itself, so the message is made from rc and not
        // from errno.
        Log::Error("StartProgram: cannot start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    // Reap this child only (never any other child of the process) so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::optional<std::string> RunProgramForOutput(const std::vector<std::string>& argv,
                                               std::size_t maxBytes, int timeoutMs) {
    if (argv.empty() || argv[0].empty()) return std::nullopt;
    int out[2];
    // Close-on-exec keeps both pipe ends out of other programs started meanwhile. The copy made as
    // descriptor 1 below does not inherit the flag, so the child keeps its output.
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    // The parent's write end is closed right after this, whether or not the spawn worked: read
    // reports the end of the output only once no writer is left.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    std::string text;
    bool timedOut = false;
    // One deadline for the whole loop; the time left is worked out again on each pass, so a child
    // that prints steadily cannot extend it. A timeout of zero or less expires at once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Output past the limit is still read but dropped, or the child would block on a full
        // pipe. With a limit of 5000, a first read of 4096 is kept whole and a second adds 904.
        if (text.size() < maxBytes)
            text.append(buffer,
                        std::min<std::size_t>(static_cast<std::size_t>(n), maxBytes - text.size()));
    }
    ::close(out[0]);
    // The child has not been waited for yet, so the pid is still its own. The wait below follows
    // in either case and leaves no zombie.
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

}  // namespace Engine
