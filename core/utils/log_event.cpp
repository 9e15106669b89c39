#include "core/utils/log_event.hpp"

#include "engine/app/startup.hpp"

namespace Analytics {

LogEvent LogEvent::Create(std::string name) {
    return LogEvent(std::move(name));
}

void LogEvent::Send() const {
    if (_data.empty())
        Platform::AnalyticsService::CustomEvent(_name);
    else
        Platform::AnalyticsService::CustomEvent(_name, _data);
}

void LogEvent::FlushEvents() {
    Platform::AnalyticsService::Flush();
}

}  // namespace Analytics

// What the session sent is on disk by the time the game has stopped.
NR_STARTUP(Shutdown, "LogEvent.FlushEvents", [] { Analytics::LogEvent::FlushEvents(); });
