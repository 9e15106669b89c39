// The game executable as a separate process that a test can let run to its end or kill -9 at
// any moment, as a flat battery or a task killer would: no shutdown, nothing flushed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Tests {

class GameProcess {
public:
    // Starts the game with `args` (one argument each, no shell); its output goes nowhere.
    explicit GameProcess(std::vector<std::string> args) : _args(std::move(args)) {
        _args.insert(_args.begin(), NR_GAME_EXE);
        std::vector<char*> argv;
        for (std::string& a : _args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (Running()) Kill();
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return _pid > 0; }
    bool Running() const { return _pid > 0 && !_ended; }

    // Waits up to `timeout` for the game to end by itself; true when it has.
    bool WaitFor(std::chrono::duration<double> timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (Running()) {
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _ended = true;
                _status = status;
                break;
            }
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return _ended;
    }

    // SIGKILL and reap. True when the game was still running, so the kill cut it short.
    bool Kill() {
        if (!Running()) return false;
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _ended = true;
            _status = status;
            return false;
        }
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, &status, 0);
        _ended = true;
        _status = status;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // The exit status of a game that ended by itself, -1 otherwise.
    int ExitStatus() const { return _ended && WIFEXITED(_status) ? WEXITSTATUS(_status) : -1; }

private:
    std::vector<std::string> _args;
    pid_t _pid = -1;
    bool _ended = false;
    int _status = 0;
};

}  // namespace Tests
