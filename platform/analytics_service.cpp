#include "platform/analytics_service.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/app/app_info.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"

namespace Platform {
namespace {

struct State {
    std::vector<std::string> pending;
    bool failureReported = false;  // a failed write is logged once per run
};

State& Current() {
    static State state;
    return state;
}

std::string Quoted(std::string_view text) {
    // Texts that are not UTF-8 get replacement characters rather than failing the event.
    return Engine::Json(std::string(text))
        .dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
}

std::string ValueText(const AnalyticsService::Value& value) {
    struct Visitor {
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(float v) const {
            if (!std::isfinite(v)) return "null";
            char buffer[32];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
            return std::string(buffer, result.ptr);
        }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return Quoted(v); }
    };
    return std::visit(Visitor{}, value);
}

void ReportFailure(const std::string& why) {
    State& s = Current();
    if (s.failureReported) return;
    s.failureReported = true;
    Engine::Log::Error("analytics: " + why + "; events are dropped");
}

}  // namespace

void AnalyticsService::CustomEvent(std::string_view name) {
    Current().pending.push_back(EventLine(name, nullptr));
}

void AnalyticsService::CustomEvent(std::string_view name, const Params& params) {
    Current().pending.push_back(EventLine(name, &params));
}

std::string AnalyticsService::EventLine(std::string_view name, const Params* params) {
    std::string line = "{\"name\":" + Quoted(name);
    if (params && !params->empty()) {
        line += ",\"params\":{";
        bool first = true;
        for (const auto& [key, value] : *params) {
            if (!first) line += ',';
            first = false;
            line += Quoted(key) + ':' + ValueText(value);
        }
        line += '}';
    }
    line += '}';
    return line;
}

bool AnalyticsService::Flush() {
    State& s = Current();
    if (s.pending.empty()) return true;
    std::vector<std::string> lines = std::move(s.pending);
    s.pending.clear();
    const std::filesystem::path& folder = Engine::DataFolder();
    if (folder.empty()) {
        ReportFailure("no data folder");
        return false;
    }
    const std::filesystem::path path = folder / FileName;
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        ReportFailure("cannot open " + path.string());
        return false;
    }
    bool ok = true;
    for (const std::string& line : lines)
        ok = ok && std::fputs(line.c_str(), file) >= 0 && std::fputc('\n', file) != EOF;
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) ReportFailure("cannot write " + path.string());
    return ok;
}

const std::vector<std::string>& AnalyticsService::Pending() {
    return Current().pending;
}

void AnalyticsService::Reset() {
    Current() = State{};
}

}  // namespace Platform
