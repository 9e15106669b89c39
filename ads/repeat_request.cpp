/*
 * Runs delayed retries for any number of string keys from one shared loop. A key is registered
 * with `Add`, then `Repeat` sets its deadline and starts the loop if it isn't running. The loop
 * looks at the records once a second, calls those that are due and ends when none is left waiting.
 * `Stop` cancels a key and returns its delay to the starting value.
 */
#include "ads/repeat_request.hpp"

#include <charconv>
#include <chrono>

#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Pelluca::Ads {
namespace {

Engine::Weak<RepeatRequest> instance;

// A delay as a log line shows it: seven significant digits, the precision of the number kept,
// so the growing delays read 86.4 and 103.68 rather than the float's last binary digits.
std::string SecondsText(float seconds) {
    char buffer[32];
    auto end =
        std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::general, 7);
    // `to_chars` writes no terminator, so the length comes from `end.ptr`.
    return std::string(buffer, end.ptr);
}

}  // namespace

NR_COMPONENT(RepeatRequest);

RepeatRequest::Record::Record(std::string key, float sec, float inc)
    : key(std::move(key)), sec(sec), inc(inc), defSec(sec) {}

void RepeatRequest::Record::Reset() {
    callback = nullptr;
    sec = defSec;
}

// The deadline uses the current delay, and only then does the delay grow. With `sec` 60 and `inc`
// 1.2 successive calls wait 60, 72 and 86.4 seconds, until `Reset` goes back to 60.
void RepeatRequest::Record::IncTime() {
    endTime =
        Engine::UtcClock::Now() + std::chrono::duration_cast<Engine::UtcClock::TimePoint::duration>(
                                      std::chrono::duration<double>(sec));
    sec = sec * inc;
}

RepeatRequest* RepeatRequest::Instance() {
    if (RepeatRequest* existing = instance.Get()) return existing;
    Engine::World* world = Engine::World::Current();
    if (!world) return nullptr;
    Engine::Object* object = world->CreateObject("RepeatRequest(AtCode)");
    auto* scheduler = object->AddComponent<RepeatRequest>();
    world->KeepAcrossScenes(object);
    instance = scheduler;
    return scheduler;
}

RepeatRequest::Record* RepeatRequest::Find(std::string_view key) {
    for (Record& r : _records)
        if (r.key == key) return &r;
    return nullptr;
}

void RepeatRequest::Add(std::string key, float sec, float inc) {
    // A key registered twice keeps its first settings and any countdown in progress.
    if (Find(key)) return;
    _records.emplace_back(std::move(key), sec, inc);
}

bool RepeatRequest::IsWork(std::string_view key) const {
    for (const Record& r : _records)
        if (r.key == key) return r.work;
    return false;
}

void RepeatRequest::Repeat(std::string_view key, bool noRestart, std::function<void()> callback) {
    Record* r = Find(key);
    if (!r) return;
    if (r->work && noRestart) return;
    Engine::Log::Info("ADS! Repeat " + r->key + " time: " + SecondsText(r->sec));
    r->IncTime();
    r->work = true;
    r->callback = std::move(callback);
    if (!_work) _corout = StartRoutine(Wait());
}

void RepeatRequest::Stop(std::string_view key) {
    Record* r = Find(key);
    if (!r) return;
    r->Reset();
    r->work = false;
    Engine::Log::Info("ADS! Stop " + r->key);
}

Engine::Routine RepeatRequest::Wait() {
    _work = true;
    for (;;) {
        co_await Engine::WaitSeconds{1};
        const auto now = Engine::UtcClock::Now();
        bool anyWorking = false;
        // By index: a callback may register keys, which moves the records.
        for (std::size_t i = 0; i < _records.size(); ++i) {
            if (_records[i].work && _records[i].endTime <= now) {
                // Cleared before the call, so a request that fails at once can book the key again;
                // otherwise `noRestart` would turn it away.
                _records[i].work = false;
                // Calls a copy, since the callback may replace or clear the stored one through
                // `Repeat` or `Stop`.
                if (auto callback = _records[i].callback) callback();
            }
            // Read after the callback, so a key it has just booked again keeps the loop alive.
            if (_records[i].work) anyWorking = true;
        }
        if (!anyWorking) break;
    }
    Engine::Log::Info("ADS! Repeat STOP");
    _work = false;
}

void RepeatRequest::OnDestroy() {
    // A stopped loop never reaches its own last line, so the flag is cleared here.
    StopRoutine(_corout);
    _work = false;
}

}  // namespace Pelluca::Ads
