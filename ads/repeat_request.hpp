// The retry scheduler of the ad adapters: one record per ad format under a key, with a delay
// that grows by a factor after every scheduled retry and falls back to its first value when a
// load succeeds. Lives on its own object "RepeatRequest(AtCode)", kept across scenes; a routine
// polls once per second of scaled time (so nothing retries while the game is paused) and
// compares due times with the UTC wall clock. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world/component.hpp"
#include "engine/world/utc_clock.hpp"

namespace Pelluca::Ads {

class RepeatRequest : public Engine::Component {
public:
    struct Record {
        Record(std::string key, float sec, float inc);

        std::string key;    // compared exactly
        bool work = false;  // a retry is pending
        float sec;          // seconds the next retry will wait
        float inc;          // factor by which the delay grows after each scheduled retry
        float defSec;       // the first delay, restored by Reset
        Engine::UtcClock::TimePoint endTime{};  // when the pending retry falls due
        std::function<void()> callback;

        // Forgets the callback and restores the first delay (work and endTime stay).
        void Reset();
        // Due `sec` seconds from now; the delay after that is `sec` × `inc`.
        void IncTime();
    };

    // The scheduler, made on first use (or again when its object has gone) in the current
    // world; null when there is no world.
    static RepeatRequest* Instance();

    // Registers a key; a key registered before keeps its delay and factor.
    void Add(std::string key, float sec, float inc);
    // Whether a retry is pending for the key (false for an unknown key).
    bool IsWork(std::string_view key) const;
    // Runs `callback` once the key's current delay has passed. With noRestart, a retry that is
    // already pending stands, with its own due time and callback.
    void Repeat(std::string_view key, bool noRestart, std::function<void()> callback);
    // Cancels the pending retry and restores the first delay.
    void Stop(std::string_view key);

    const std::vector<Record>& Records() const { return _records; }
    // The polling routine is running.
    bool Working() const { return _work; }

protected:
    void OnDestroy() override;

private:
    Record* Find(std::string_view key);
    Engine::Routine Wait();

    Engine::RoutineHandle _corout;
    std::vector<Record> _records;  // in registration order
    bool _work = false;
};

}  // namespace Pelluca::Ads
