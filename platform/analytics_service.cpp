#include "platform/analytics_service.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/app/app_info.hpp"
#include "engine/app/startup.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/component.hpp"
#include "engine/world/world.hpp"

namespace Platform {
namespace {

constexpr std::size_t RecentLines = 256;

struct State {
    std::vector<std::string> pending;
    std::deque<std::string> recent;
    double waited = 0;                  // real seconds since the batch's first event (or last try)
    std::filesystem::path tailChecked;  // the file whose end was checked for a torn line
    bool failureReported = false;       // a failed write is logged once until one succeeds
    bool dropReported = false;          // so is dropping the oldest held events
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

bool ReportFailure(const std::string& why) {
    State& s = Current();
    if (!s.failureReported)
        Engine::Log::Error("analytics: " + why + "; the events are kept and written later");
    s.failureReported = true;
    return false;
}

void Hold(std::string line) {
    State& s = Current();
    if (s.recent.size() == RecentLines) s.recent.pop_front();
    s.recent.push_back(line);
    if (s.pending.size() == AnalyticsService::MaxHeld) {
        if (!std::exchange(s.dropReported, true))
            Engine::Log::Error("analytics: " + std::to_string(AnalyticsService::MaxHeld) +
                               " events wait for the file; the oldest are dropped from now on");
        s.pending.erase(s.pending.begin());
    }
    s.pending.push_back(std::move(line));
    // While the file cannot be written, the batch waits for Tick's next try instead of trying
    // again at every event.
    if (s.pending.size() >= AnalyticsService::BatchEvents && !s.failureReported)
        AnalyticsService::Flush();
}

// The surviving object "Analytics" that gives the service its frames.
class AnalyticsBatches : public Engine::Component {
protected:
    void OnUpdate() override { AnalyticsService::Tick(GetWorld().GetTime().UnscaledDeltaTime); }
};

NR_STARTUP(AfterFirstScene, "AnalyticsService.Init", [] {
    Engine::World* world = Engine::World::Current();
    if (!world || world->Find("Analytics")) return;
    Engine::Object* object = world->CreateObject("Analytics");
    world->KeepAcrossScenes(object);
    object->AddComponent<AnalyticsBatches>();
});

// A file whose last line has no line break was cut in the middle of a write (a kill, a full
// disk, a crash): the torn piece goes, so that the next line starts a line of its own.
bool CutTornLine(int fd, std::string& why) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        why = std::strerror(errno);
        return false;
    }
    off_t end = info.st_size;
    char last = '\n';
    if (end == 0 || (::pread(fd, &last, 1, end - 1) == 1 && last == '\n')) return true;
    char chunk[4096];
    off_t keep = 0;
    for (off_t at = end - 1; at > 0 && keep == 0;) {
        const off_t from = at > static_cast<off_t>(sizeof chunk) ? at - sizeof chunk : 0;
        const ssize_t got = ::pread(fd, chunk, static_cast<std::size_t>(at - from), from);
        if (got != at - from) {
            why = got < 0 ? std::strerror(errno) : "short read";
            return false;
        }
        for (ssize_t i = got - 1; i >= 0; --i)
            if (chunk[i] == '\n') {
                keep = from + i + 1;
                break;
            }
        at = from;
    }
    if (::ftruncate(fd, keep) != 0) {
        why = std::strerror(errno);
        return false;
    }
    Engine::Log::Warning("analytics: cut off " + std::to_string(end - keep) +
                         " bytes of a line an earlier run did not finish");
    return true;
}

// Appends `batch` whole or not at all.
bool AppendWhole(int fd, const std::string& batch, std::string& why) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < batch.size()) {
        const ssize_t n = ::write(fd, batch.data() + done, batch.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing written";
            // Whatever part of the batch did land would be a torn line: take it back.
            if (done > 0) (void)::ftruncate(fd, info.st_size);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void AnalyticsService::CustomEvent(std::string_view name) {
    Hold(EventLine(name, nullptr));
}

void AnalyticsService::CustomEvent(std::string_view name, const Params& params) {
    Hold(EventLine(name, &params));
}

void AnalyticsService::Tick(double realSeconds) {
    State& s = Current();
    if (s.pending.empty()) {
        s.waited = 0;
        return;
    }
    s.waited += realSeconds;
    if (s.waited >= BatchSeconds) Flush();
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
    s.waited = 0;  // a failed write is tried again a batch's wait later, not every frame
    const std::filesystem::path& folder = Engine::DataFolder();
    if (folder.empty()) return ReportFailure("no data folder");
    const std::filesystem::path path = folder / FileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return ReportFailure("cannot open " + path.string() + " (" + std::strerror(errno) + ")");
    std::string why;
    bool ok = s.tailChecked == path || CutTornLine(fd, why);
    if (ok) s.tailChecked = path;
    std::string batch;
    for (const std::string& line : s.pending) batch += line + '\n';
    ok = ok && AppendWhole(fd, batch, why);
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) return ReportFailure("cannot write " + path.string() + " (" + why + ")");
    s.pending.clear();
    s.dropReported = false;
    if (std::exchange(s.failureReported, false))
        Engine::Log::Info("analytics: " + path.string() + " is written again");
    return true;
}

const std::vector<std::string>& AnalyticsService::Pending() {
    return Current().pending;
}

const std::deque<std::string>& AnalyticsService::Recent() {
    return Current().recent;
}

void AnalyticsService::Reset() {
    Current() = State{};
}

}  // namespace Platform
