// Starting another program of the desktop (the address opener, the mail composer) the only safe
// way: an argument vector handed to exec, never a command line for a shell to read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// Starts argv[0], looked up on PATH, with exactly these arguments; standard input is /dev/null.
// Does not wait for it: the child is reaped in the background when it ends. Returns false, with a
// log line naming the program, when argv is empty or the program cannot be started.
bool StartProgram(const std::vector<std::string>& argv);

// Runs argv[0] (found on PATH, no shell) and returns what it printed on standard output, at most
// `maxBytes` of it, once it has ended with status 0. Nothing when it cannot start, fails, or has
// not ended within `timeoutMs` milliseconds (it is killed then).
std::optional<std::string> RunProgramForOutput(const std::vector<std::string>& argv,
                                               std::size_t maxBytes = 64 * 1024,
                                               int timeoutMs = 2000);

}  // namespace Engine
