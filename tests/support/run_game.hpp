// Runs the game executable as a player's shell would, for tests of what it prints and returns.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

namespace Tests {

// The executable with `args` (shell words, redirections allowed), under `env` with the
// `environment` words when given; its exit status (-1 when it did not exit normally) and
// everything it wrote to standard output.
inline std::pair<int, std::string> RunGame(const std::string& args,
                                           const std::string& environment = "") {
    const std::string command = (environment.empty() ? "" : "env " + environment + " ") +
                                std::string(NR_GAME_EXE) + " " + args;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace Tests
