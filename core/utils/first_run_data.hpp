// The date of the game's first launch, kept in the store under "firstRunData" as UTC text in
// the form "dd-MM-yyyy HH:mm". Read or made once per run, then kept. Main thread only.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Core {

class FirstRunData {
public:
    static constexpr const char* firstRunData = "firstRunData";  // the store key
    using Time = std::chrono::sys_time<std::chrono::minutes>;    // UTC, to the minute

    // True when this run wrote the first-run date, or when none is stored yet.
    static bool IsFirstSession();
    // The first-run date. The first call reads the stored text; without one it stores the
    // current UTC time and this run is the first session; with one that does not parse it
    // stores the current time in its place (not a first session). The write is an ordinary
    // store write, saved with the store's next save.
    static Time RunData();

    // The stored form, and its exact reading (nothing unless every character fits the form
    // and the date exists).
    static std::string Text(Time time);
    static std::optional<Time> Parse(std::string_view text);

    // Forgets what this run read or wrote (tests).
    static void Reset();
};

}  // namespace Core
