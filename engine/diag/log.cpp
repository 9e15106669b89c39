/*
 * Writes log lines to standard error, to an optional file and to the innermost active Capture. The
 * settings live in one shared state behind a mutex, which each function here that touches that
 * state locks, so lines from several threads do not mix. Captures form a chain: a new one takes
 * over and its destructor gives the place back.
 */
#include "engine/diag/log.hpp"

#include <cstdio>
#include <mutex>

namespace Engine::Log {
namespace {

struct LogState {
    std::mutex mutex;  // lines may come from loader threads
    Level filter = Level::Info;
    std::FILE* file = nullptr;
    bool quiet = false;
    Capture* capture = nullptr;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view LevelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
        case Level::Exception:
            return "exception";
    }
    // Reached only by a value outside the enumerators above.
    return "?";
}

void SetFilter(Level minimum) {
    std::lock_guard lock(State().mutex);
    State().filter = minimum;
}

Level Filter() {
    std::lock_guard lock(State().mutex);
    return State().filter;
}

bool SetFile(const std::filesystem::path& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so after a failed open there is no log file at all. An empty
    // path just turns file logging off.
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) {
        // Printed directly, as Write would lock the mutex already held here.
        std::fprintf(stderr, "[error] cannot open log file %s\n", path.c_str());
        return false;
    }
    return true;
}

void SetQuiet(bool quiet) {
    std::lock_guard lock(State().mutex);
    State().quiet = quiet;
}

void Write(Level level, std::string_view message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Levels from Error upwards pass whatever the filter says.
    if (level < s.filter && level < Level::Error) return;
    // Built by appending: g++ 12 at -O3 reports a false overlap (-Wrestrict) for a chain of
    // operator+ here, which fails the release build.
    std::string line;
    // The longest prefix, "[exception] ", takes 12 characters, so 16 spare ones avoid a second
    // allocation.
    line.reserve(message.size() + 16);
    line.append("[").append(LevelName(level)).append("] ").append(message);
    if (!s.quiet) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        // Flushed line by line, so what was logged before a crash has left the process.
        std::fflush(s.file);
    }
    // Comes last because the line is moved away. Only the current capture gets it, not the ones it
    // replaced, and `quiet` does not hold it back.
    if (s.capture) s.capture->_lines.push_back(std::move(line));
}

Capture::Capture() {
    std::lock_guard lock(State().mutex);
    _previous = State().capture;
    State().capture = this;
}

// Captures must end in the reverse order of their creation, or a pointer to one already gone would
// be put back.
Capture::~Capture() {
    std::lock_guard lock(State().mutex);
    State().capture = _previous;
}

bool Capture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

// Counts lines, not occurrences: a line holding the text twice adds one. An empty text matches
// every line.
int Capture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : _lines)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace Engine::Log
