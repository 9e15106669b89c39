/*
 * Runs queued jobs on one thread against a clock that moves forward only in Advance. The map is
 * ordered by due time, then by sequence number, so its first entry is the next job: Post adds, Run
 * takes, and Advance blocks until nothing due is left. Run gives up the mutex during a job, so the
 * job can itself call Post or Now.
 */
#include "platform/ad_network/ad_worker.hpp"

namespace Platform {

AdWorker::~AdWorker() {
    Reset();
}

void AdWorker::Post(double due, std::function<void()> job) {
    std::lock_guard lock(_mutex);
    _jobs.emplace(Key{due, _sequence++}, std::move(job));
    if (!_thread.joinable()) {
        _stop = false;
        _thread = std::thread([this] { Run(); });
    }
    _wake.notify_one();
}

void AdWorker::Advance(double now) {
    std::unique_lock lock(_mutex);
    if (now > _now) _now = now;
    if (!DueLocked() && !_running) return;
    _wake.notify_one();
    _idle.wait(lock, [this] { return _stop || (!_running && !DueLocked()); });
}

double AdWorker::Now() const {
    std::lock_guard lock(_mutex);
    return _now;
}

bool AdWorker::OnWorkerThread() const {
    return std::this_thread::get_id() == _thread.get_id();
}

void AdWorker::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || DueLocked(); });
        if (_stop) break;
        auto job = std::move(_jobs.begin()->second);
        _jobs.erase(_jobs.begin());
        _running = true;
        lock.unlock();
        job();
        lock.lock();
        _running = false;
        if (!DueLocked()) _idle.notify_all();
    }
    _idle.notify_all();
}

void AdWorker::Reset() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
        _jobs.clear();
    }
    // The mutex is free again by now, because Run needs it to wake, see _stop and end before the
    // join can return.
    _wake.notify_all();
    if (_thread.joinable() && !OnWorkerThread()) _thread.join();
    std::lock_guard lock(_mutex);
    _jobs.clear();
    _now = 0;
    _stop = false;
    _running = false;
}

}  // namespace Platform
