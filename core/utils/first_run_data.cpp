/*
 * Holds the first-launch time in one State per process, backed by text in the store. RunData fills
 * it from the store or, failing that, from the clock, with Text and Parse converting between the
 * two forms. Later calls return the held time without touching the store.
 */
#include "core/utils/first_run_data.hpp"

#include <cstdio>

#include "engine/kvstore/prefs.hpp"
#include "engine/world/utc_clock.hpp"

namespace Core {
namespace {

struct State {
    std::optional<FirstRunData::Time> time;  // unset until read or made this run
    bool firstSession = false;               // this run made the stored date
};

State& Current() {
    static State state;
    return state;
}

// Cut to the minute because the stored text has no seconds: 10:15:59 becomes 10:15, just what a
// later run will parse.
FirstRunData::Time Now() {
    return std::chrono::floor<std::chrono::minutes>(Engine::UtcClock::Now());
}

// `count` decimal digits at `text[at]`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    // No bounds check here: Parse tests the length first. "27" gives 2, then 2 * 10 + 7 = 27.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

bool FirstRunData::IsFirstSession() {
    return Current().firstSession || !Engine::Prefs::HasKey(firstRunData);
}

FirstRunData::Time FirstRunData::RunData() {
    State& s = Current();
    if (s.time) return *s.time;
    if (Engine::Prefs::HasKey(firstRunData)) {
        // A key holding a number, not a text, reads as an empty text and is replaced too.
        s.time = Parse(Engine::Prefs::GetString(firstRunData));
        if (!s.time) {
            s.time = Now();
            Engine::Prefs::SetString(firstRunData, Text(*s.time));
        }
    } else {
        // Must be remembered, since the write below makes HasKey true and IsFirstSession would
        // otherwise turn false within this run.
        s.firstSession = true;
        s.time = Now();
        Engine::Prefs::SetString(firstRunData, Text(*s.time));
    }
    return *s.time;
}

std::string FirstRunData::Text(Time time) {
    auto day = std::chrono::floor<std::chrono::days>(time);
    std::chrono::year_month_day date{day};
    std::chrono::hh_mm_ss clock{time - day};
    // A four-digit year needs 16 characters and the terminator.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02u-%02u-%04d %02d:%02d",
                  static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()),
                  static_cast<int>(date.year()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()));
    return buffer;
}

std::optional<FirstRunData::Time> FirstRunData::Parse(std::string_view text) {
    // dd-MM-yyyy HH:mm
    if (text.size() != 16 || text[2] != '-' || text[5] != '-' || text[10] != ' ' || text[13] != ':')
        return std::nullopt;
    int day = Digits(text, 0, 2), month = Digits(text, 3, 2), year = Digits(text, 6, 4);
    int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2);
    // Day and month are tested only for -1, before their casts to unsigned; their upper limits and
    // zero are left to ok().
    if (day < 0 || month < 0 || year < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    std::chrono::year_month_day date{std::chrono::year(year),
                                     std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day))};
    // Turns down dates such as 31-02-2024 or month 13.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute);
}

// The stored text stays, so the next RunData reads it back as a later run would.
void FirstRunData::Reset() {
    Current() = State{};
}

}  // namespace Core
