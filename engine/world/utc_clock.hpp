// The wall clock in UTC, replaceable so that tests and replays can set the date.
#pragma once

#include <chrono>
#include <functional>

namespace Engine::UtcClock {

using TimePoint = std::chrono::system_clock::time_point;

TimePoint Now();
// Replaces the source of Now(); an empty function restores the system clock.
void SetSource(std::function<TimePoint()> source);

}  // namespace Engine::UtcClock
