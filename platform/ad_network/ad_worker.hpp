// The background thread of a simulated ad network: jobs (a load that completes, a report of a
// full-screen ad) fall due on the network's clock and run on this thread, as a real network's
// callbacks do. The clock is moved by the main thread once per frame to the game's real time,
// and Advance returns once every job due by then has run, so a run of the game, headless or
// in a test, sees the same reports in the same frames.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace Platform {

class AdWorker {
public:
    AdWorker() = default;
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    // Runs `job` on the worker thread once the clock has reached `due` (seconds); jobs due at
    // the same time run in the order posted. Any thread; the thread starts with the first job.
    void Post(double due, std::function<void()> job);
    // Main thread: moves the clock on and waits until every job due by `now` has run, also
    // those that such jobs post for no later than `now`. The clock never goes back.
    void Advance(double now);
    double Now() const;
    // Whether the calling thread is the worker's.
    bool OnWorkerThread() const;
    // Drops every pending job and stops the thread; the clock starts again at 0.
    void Reset();

private:
    using Key = std::pair<double, std::uint64_t>;
    bool DueLocked() const { return !_jobs.empty() && _jobs.begin()->first.first <= _now; }
    void Run();

    mutable std::mutex _mutex;
    std::condition_variable _wake;  // a job fell due, or stop
    std::condition_variable _idle;  // nothing due is left and no job is running
    std::map<Key, std::function<void()>> _jobs;
    std::uint64_t _sequence = 0;
    double _now = 0;
    bool _running = false;  // a job is running now
    bool _stop = false;
    std::thread _thread;
};

}  // namespace Platform
