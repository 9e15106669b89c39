// A stand-in for a desktop program (xdg-open, xdg-email) placed first on PATH for one test: it
// records the argument vector it was started with, one argument per line-free record, so a test
// can check exactly what the game handed over. PATH is given back when it goes.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.hpp"

namespace Tests {

class RecordingProgram {
public:
    // `name` is the program to stand in for; `exitStatus` is what the stand-in exits with.
    explicit RecordingProgram(const std::string& name, int exitStatus = 0) {
        const std::filesystem::path bin = _folder / "bin";
        std::filesystem::create_directories(bin);
        _record = _folder / "record";
        const std::filesystem::path script = bin / name;
        // Each argument is written followed by a NUL byte, so newlines inside arguments survive;
        // the record is renamed into place at the end, so a reader never sees half of it.
        WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" +
                              _record.string() + ".part'\nmv '" + _record.string() + ".part' '" +
                              _record.string() + "'\nexit " + std::to_string(exitStatus) + "\n");
        ::chmod(script.c_str(), 0755);
        const char* old = std::getenv("PATH");
        if (old != nullptr) _oldPath = old;
        ::setenv("PATH", (bin.string() + ":" + _oldPath.value_or("/usr/bin:/bin")).c_str(), 1);
    }
    ~RecordingProgram() {
        if (_oldPath)
            ::setenv("PATH", _oldPath->c_str(), 1);
        else
            ::unsetenv("PATH");
    }
    RecordingProgram(const RecordingProgram&) = delete;
    RecordingProgram& operator=(const RecordingProgram&) = delete;

    // The arguments of the (last) start, without the program name; waits up to five seconds for
    // the stand-in to have run, and is empty if it never did.
    std::optional<std::vector<std::string>> Arguments() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!std::filesystem::exists(_record)) {
            if (std::chrono::steady_clock::now() > until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::ifstream in(_record, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<std::string> args;
        std::string current;
        for (char c : bytes) {
            if (c == '\0') {
                args.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        return args;
    }
    // True when the stand-in has run (without waiting).
    bool Ran() const { return std::filesystem::exists(_record); }

private:
    TempFolder _folder;
    std::filesystem::path _record;
    std::optional<std::string> _oldPath;
};

}  // namespace Tests
