// Our analytics service: named custom events with parameters, appended as one JSON line each to
// analytics.jsonl in the data folder in small batches while the game runs, so that a run that is
// killed loses at most its last few seconds of events. Every line in the file is whole: a batch
// goes out in one append, a write cut short is taken back, and a line torn by a kill or a crash
// of an earlier run is cut off before anything is added after it. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Platform {

class AnalyticsService {
public:
    using Value = std::variant<std::int64_t, float, bool, std::string>;
    using Params = std::map<std::string, Value, std::less<>>;  // written in key order

    static constexpr const char* FileName = "analytics.jsonl";
    // A batch is written once it holds this many events...
    static constexpr std::size_t BatchEvents = 8;
    // ...or once its oldest event has waited this many real seconds (checked by Tick).
    static constexpr double BatchSeconds = 2;
    // Events kept while the file cannot be written; beyond this the oldest are dropped.
    static constexpr std::size_t MaxHeld = 1000;

    // Holds the event for the next batch: {"name":"Click coming soon"}.
    static void CustomEvent(std::string_view name);
    // {"name":"Show rate","params":{"Count":2,"Result":"later"}}
    static void CustomEvent(std::string_view name, const Params& params);

    // Called once a frame with the frame's real seconds (by the surviving object "Analytics",
    // made after the first scene): writes the batch when it is due, and retries a failed one.
    static void Tick(double realSeconds);

    // Appends every held event to Engine::DataFolder()/analytics.jsonl. False when there is no
    // data folder or the file cannot be written; the events are kept for the next try then
    // (up to MaxHeld), and the failure is logged once until a write succeeds again.
    static bool Flush();

    // The lines held for the next batch, oldest first.
    static const std::vector<std::string>& Pending();
    // The last lines handed to the service this run, written or not, oldest first (at most 256).
    static const std::deque<std::string>& Recent();

    // One event's line, without the line break. Floats that are not finite are written as null.
    static std::string EventLine(std::string_view name, const Params* params);

    // Drops what is held and allows the write-failure log line again (tests).
    static void Reset();
};

}  // namespace Platform
