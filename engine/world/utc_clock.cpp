/*
 * Answers the current time from a replaceable source function, falling back to the system clock
 * while none is set.
 */
#include "engine/world/utc_clock.hpp"

namespace Engine::UtcClock {
namespace {
std::function<TimePoint()>& Source() {
    static std::function<TimePoint()> source;
    return source;
}
}  // namespace

TimePoint Now() {
    return Source() ? Source()() : std::chrono::system_clock::now();
}

void SetSource(std::function<TimePoint()> source) {
    Source() = std::move(source);
}

}  // namespace Engine::UtcClock
