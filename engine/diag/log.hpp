// The engine's log: levelled lines to stderr and, once a file is set, to a file in the data folder.
// A filter drops lines below a level; tests can capture lines to look at them.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Log {

// Ordered from chatty to grave; the filter keeps lines at or above its level.
enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Exception = 4 };

std::string_view LevelName(Level level);

// Lines below `minimum` are dropped everywhere (stderr, file and capture). Default: Info.
// Errors and exceptions pass every filter: a fault (a level, a picture or a window refused after
// the game quietened its log) must always leave its trace.
void SetFilter(Level minimum);
Level Filter();

// Appends every line to this file from now on (created if missing). An empty path closes it.
// Returns false and logs to stderr when the file cannot be opened; the log goes on without it.
bool SetFile(const std::filesystem::path& path);

// Turns stderr output off (tests that provoke errors on purpose keep their output readable).
void SetQuiet(bool quiet);

void Write(Level level, std::string_view message);

inline void Debug(std::string_view message) {
    Write(Level::Debug, message);
}
inline void Info(std::string_view message) {
    Write(Level::Info, message);
}
inline void Warning(std::string_view message) {
    Write(Level::Warning, message);
}
inline void Error(std::string_view message) {
    Write(Level::Error, message);
}
inline void Exception(std::string_view message) {
    Write(Level::Exception, message);
}

// Records every line written while it lives (after filtering), for tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<std::string>& Lines() const { return _lines; }
    // True when some captured line contains `text`.
    bool Contains(std::string_view text) const;
    // How many captured lines contain `text`.
    int Count(std::string_view text) const;

private:
    friend void Write(Level, std::string_view);
    std::vector<std::string> _lines;
    Capture* _previous;
};

}  // namespace Engine::Log
