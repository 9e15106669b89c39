/*
 * Runs coroutines in steps. Start takes the frame out of a Routine, lists it and calls Resume,
 * which runs it to its next wait. The await_suspend methods note in the waiting promise what has
 * to happen first, such as a counter passing a mark; the passes built on ResumeWhere check those
 * notes and resume what is due. Destroy frees a frame and marks its state finished, but the entry
 * stays listed until the outermost pass ends.
 */
#include "engine/world/routine.hpp"

#include <algorithm>
#include <string>

#include "engine/diag/log.hpp"
#include "engine/world/time.hpp"

namespace Engine {
namespace {

// Scaled and real clocks add up 1/60 steps; a wait of exactly one second must end on frame 60.
constexpr double kClockSlack = 1e-9;

Routine::promise_type& Promise(Routine::Handle h) {
    return h.promise();
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

// The child gets the waiter's owner, so StopAll on that component ends both.
bool Routine::await_suspend(Handle waiting) {
    auto& p = Promise(waiting);
    RoutineHandle child = p.scheduler->Start(p.owner, std::move(*this));
    if (!child.IsRunning()) return false;  // finished without waiting: carry on at once
    p.wait = WaitKind::Routine;
    p.awaited = child.State();
    if (auto s = child.State().lock()) s->waiters.push_back(p.self);
    return true;
}

bool RoutineHandle::IsRunning() const {
    auto s = _state.lock();
    return s && !s->finished;
}

void RoutineHandle::await_suspend(Routine::Handle waiting) const {
    auto& p = Promise(waiting);
    p.wait = WaitKind::Routine;
    p.awaited = _state;
    if (auto s = _state.lock()) s->waiters.push_back(p.self);
}

// FrameCount rises at the start of RunFrame, so a wait made in frame 10 marks 10 and is due in
// frame 11, not in step 5 of the same frame.
void NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = Promise(h);
    p.wait = WaitKind::NextFrame;
    p.mark = p.scheduler->GetTime().FrameCount;
}

// With ScaledTime at 2.0, a wait of 1.5 is due once the clock reaches 3.5. The frame mark makes
// even a wait of zero last until the next frame.
void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = Promise(h);
    p.wait = WaitKind::ScaledSeconds;
    p.mark = p.scheduler->GetTime().FrameCount;
    p.until = p.scheduler->GetTime().ScaledTime + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    auto& p = Promise(h);
    p.wait = WaitKind::RealSeconds;
    p.mark = p.scheduler->GetTime().FrameCount;
    p.until = p.scheduler->GetTime().RealTime + seconds;
}

void NextPhysicsStep::await_suspend(Routine::Handle h) const {
    auto& p = Promise(h);
    p.wait = WaitKind::PhysicsStep;
    p.mark = p.scheduler->GetTime().PhysicsStepCount;
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    auto& p = Promise(h);
    p.wait = WaitKind::EndOfFrame;
    p.mark = p.scheduler->EndOfFrameCount();
}

// await_ready has already tested the condition once. An empty one gets here too and counts as met
// in the next frame pass.
void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& p = Promise(h);
    p.wait = WaitKind::Condition;
    p.condition = condition;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : _routines) Destroy(*s);
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto& p = Promise(h);
    p.scheduler = this;
    p.owner = owner;
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->owner = owner;
    // Set before the first Resume, because the body may await another routine at once and
    // registers there through p.self.
    p.self = state;
    if (owner) ++_owned[owner];
    _routines.push_back(state);
    Resume(*state);
    return RoutineHandle(state);
}

// A suspended routine is freed at once, which wakes nobody: its waiters find it finished in the
// next ResumeFrameWaits.
void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle.State().lock();
    if (!s || s->finished) return;
    if (s->running)
        s->stopRequested = true;  // it is on the stack right now: end it once it waits
    else
        Destroy(*s);
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (!_owned.contains(owner)) return;
    // Index loop: stopping never adds entries, but a copy keeps each state alive meanwhile.
    // The ended entries leave the list at the end of the next pass.
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        if (_routines[i]->owner != owner) continue;
        auto s = _routines[i];
        Stop(RoutineHandle(s));
    }
}

void RoutineScheduler::Resume(RoutineState& state) {
    auto& p = Promise(state.handle);
    // Cleared before resuming, since the coroutine writes its next wait into the same fields
    // before resume returns.
    p.wait = WaitKind::None;
    p.condition = nullptr;
    state.running = true;
    state.handle.resume();
    state.running = false;
    // The promise can still be read here: final_suspend keeps the frame, and Stop only sets a flag
    // while running is true.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            Log::Exception(std::string("routine failed: ") + e.what());
        } catch (...) {
            Log::Exception("routine failed with an unknown error");
        }
        Destroy(state);
        return;
    }
    if (state.handle.done() || state.stopRequested) {
        Destroy(state);
        // Whoever waits for this routine carries on at once, as from a plain function call.
        const auto waiters = std::move(state.waiters);
        for (const auto& w : waiters) {
            auto waiter = w.lock();
            if (!waiter || waiter->finished || waiter->running || !waiter->handle) continue;
            auto& wp = Promise(waiter->handle);
            // The waiter may have moved on to another wait since it registered. If A awaits B and
            // B awaits C, the end of C resumes B, and if B then ends too, A resumes within the
            // same call.
            if (wp.wait == WaitKind::Routine && wp.awaited.lock().get() == &state) Resume(*waiter);
        }
    }
}

void RoutineScheduler::Destroy(RoutineState& state) {
    if (state.handle) {
        state.handle.destroy();
        state.handle = {};
    }
    // finished is still false on the first call only, so a routine is counted off once; the key
    // goes with the owner's last one, which lets StopAll leave early.
    if (!state.finished && state.owner) {
        auto it = _owned.find(state.owner);
        if (it != _owned.end() && --it->second == 0) _owned.erase(it);
    }
    state.finished = true;
}

void RoutineScheduler::Compact() {
    std::erase_if(_routines, [](const auto& s) { return s->finished; });
}

template <class Ready>
void RoutineScheduler::ResumeWhere(Ready ready) {
    ++_passDepth;
    // Routines started during the pass are appended and wait for their own first point.
    const std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& state = *_routines[i];
        if (state.finished || state.running || !state.handle) continue;
        bool go = false;
        try {
            go = ready(Promise(state.handle));
        } catch (const std::exception& e) {
            Log::Exception(std::string("routine wait condition failed: ") + e.what());
            // A throwing condition ends its own routine; the pass goes on with the others.
            Destroy(state);
            continue;
        }
        if (!go) continue;
        auto keep = _routines[i];  // the list may grow (and move) while it runs
        Resume(*keep);
    }
    // A routine may set off another pass from inside this one; erasing entries then would shift
    // the indices the outer loop still uses.
    if (--_passDepth == 0) Compact();
}

void RoutineScheduler::ResumeFrameWaits() {
    const Time& t = _time;
    ResumeWhere([&t](Routine::promise_type& p) {
        switch (p.wait) {
            case WaitKind::NextFrame:
                return t.FrameCount > p.mark;
            case WaitKind::ScaledSeconds:
                return t.FrameCount > p.mark && t.ScaledTime + kClockSlack >= p.until;
            case WaitKind::RealSeconds:
                return t.FrameCount > p.mark && t.RealTime + kClockSlack >= p.until;
            case WaitKind::Condition:
                return !p.condition || p.condition();
            // Catches awaited routines that failed or were stopped while suspended, since Resume
            // wakes no waiters for those.
            case WaitKind::Routine: {
                auto other = p.awaited.lock();
                return !other || other->finished;
            }
            default:
                return false;
        }
    });
}

// The World raises PhysicsStepCount just before this call, so a wait marked 5 is due at 6.
void RoutineScheduler::ResumePhysicsWaits() {
    const Time& t = _time;
    ResumeWhere([&t](Routine::promise_type& p) {
        return p.wait == WaitKind::PhysicsStep && t.PhysicsStepCount > p.mark;
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    const std::int64_t now = _endOfFrames;
    ResumeWhere([now](Routine::promise_type& p) {
        return p.wait == WaitKind::EndOfFrame && p.mark <= now;
    });
    ++_endOfFrames;
}

std::size_t RoutineScheduler::RunningCount() const {
    return std::count_if(_routines.begin(), _routines.end(),
                         [](const auto& s) { return !s->finished; });
}

}  // namespace Engine
