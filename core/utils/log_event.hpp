// Analytics events, built by chaining and handed to the analytics service:
//     Analytics::LogEvent::Create("Show rate").Param("Count", 2).Param("Result", "later").Send();
// The service holds them until FlushEvents, which the runner also calls when it stops.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/analytics_service.hpp"

namespace Analytics {

class LogEvent {
public:
    using Value = Platform::AnalyticsService::Value;  // whole number, float, bool or text
    using Params = Platform::AnalyticsService::Params;

    // A new event named `name` with no parameters.
    static LogEvent Create(std::string name);

    // Sets `key` to `value`, replacing an earlier value of the same key. Whole numbers, floats
    // (kept as float), bools and texts; an enumeration goes by its name, as a text.
    template <class T>
    LogEvent& Param(std::string key, const T& value);

    // Hands the event to the service: with its parameters when it has any, else by name alone.
    void Send() const;

    // Asks the service to write out what it holds.
    static void FlushEvents();

    const std::string& Name() const { return _name; }
    const Params& Data() const { return _data; }

private:
    explicit LogEvent(std::string name) : _name(std::move(name)) {}

    std::string _name;
    Params _data;
};

// ---------------------------------------------------------------------------------------------

template <class T>
LogEvent& LogEvent::Param(std::string key, const T& value) {
    Value v;
    if constexpr (std::same_as<T, bool>)
        v = value;
    else if constexpr (std::integral<T>)
        v = static_cast<std::int64_t>(value);
    else if constexpr (std::floating_point<T>)
        v = static_cast<float>(value);
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        v = std::string(std::string_view(value));
    else
        static_assert(std::is_convertible_v<const T&, std::string_view>,
                      "parameters are numbers, bools or texts; give an enumeration by its name");
    _data.insert_or_assign(std::move(key), std::move(v));
    return *this;
}

}  // namespace Analytics
