// Our analytics service: named custom events with parameters, held in memory and appended as
// one JSON line each to analytics.jsonl in the data folder when asked to flush. Best effort:
// a batch that cannot be written is dropped with one log line per run. Main thread only.
#pragma once

#include <cstdint>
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

    // Holds the event until the next Flush: {"name":"Click coming soon"}.
    static void CustomEvent(std::string_view name);
    // {"name":"Show rate","params":{"Count":2,"Result":"later"}}
    static void CustomEvent(std::string_view name, const Params& params);

    // Appends every held event to Engine::DataFolder()/analytics.jsonl and forgets them. False
    // when there is no data folder or the file cannot be written; they are dropped then too.
    static bool Flush();

    // The lines held for the next flush, oldest first.
    static const std::vector<std::string>& Pending();

    // One event's line, without the line break. Floats that are not finite are written as null.
    static std::string EventLine(std::string_view name, const Params* params);

    // Drops what is held and allows the write-failure log line again (tests).
    static void Reset();
};

}  // namespace Platform
