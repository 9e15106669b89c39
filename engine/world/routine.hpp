// Stepped routines: C++20 coroutines owned by a component. A routine runs at once up to its
// first wait, then the world resumes it at the point of the frame its wait names:
//   co_await NextFrame{};          step 5 of the next frame
//   co_await WaitSeconds{1.5};     scaled seconds (paused while the time scale is 0)
//   co_await WaitRealSeconds{1.5}; real seconds, never paused
//   co_await NextPhysicsStep{};    after the next physics step
//   co_await EndOfFrame{};         after this frame's drawing
//   co_await WaitUntil{[&]{ return ready; }};  checked at step 5 of every frame
//   co_await otherHandle;  co_await SomeRoutine();   until that routine has finished
// A routine stops when its component is destroyed or its object becomes inactive, or on request.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class Component;
class RoutineScheduler;
struct RoutineState;

enum class WaitKind {
    None,
    NextFrame,
    ScaledSeconds,
    RealSeconds,
    PhysicsStep,
    EndOfFrame,
    Condition,
    Routine
};

// The return type of every routine function: `Routine Blink() { ... co_await ...; }`.
class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        Component* owner = nullptr;
        WaitKind wait = WaitKind::None;
        double until = 0;       // for the seconds waits: the clock value to reach
        std::int64_t mark = 0;  // frame or step counter at the moment of waiting
        std::function<bool()> condition;
        std::weak_ptr<RoutineState> awaited;
        std::weak_ptr<RoutineState> self;  // this routine's own state, for what it awaits
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler, which then owns it.
    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }

    // Lets `co_await Child();` start the child and wait for it.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle waiting);
    void await_resume() const noexcept {}

private:
    Handle _handle;
};

// What StartRoutine returns; reads as not running once the routine has ended or been stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : _state(std::move(state)) {}
    bool IsRunning() const;
    const std::weak_ptr<RoutineState>& State() const { return _state; }

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineState> _state;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct Time;

// One per world: owns every running routine and resumes them at their points of the frame.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : _time(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait. A routine with no owner lives until it ends.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);

    // The frame's resume points.
    void ResumeFrameWaits();    // next frame, seconds, conditions, awaited routines
    void ResumePhysicsWaits();  // after a physics step
    void ResumeEndOfFrame();    // after drawing

    std::size_t RunningCount() const;
    const Time& GetTime() const { return _time; }
    std::int64_t EndOfFrameCount() const { return _endOfFrames; }

private:
    void Resume(RoutineState& state);
    void Destroy(RoutineState& state);
    void Compact();
    template <class Ready>
    void ResumeWhere(Ready ready);

    const Time& _time;
    std::vector<std::shared_ptr<RoutineState>> _routines;  // in start order
    // Routines not yet ended per owner: a component without any leaves without a look through
    // the list. The owner is a key only, never followed.
    std::unordered_map<const Component*, std::size_t> _owned;
    std::int64_t _endOfFrames = 0;
    int _passDepth = 0;
};

struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    bool running = false;  // inside resume right now
    bool finished = false;
    bool stopRequested = false;
    // Routines that wait for this one to end, resumed as it ends (entries may have gone).
    std::vector<std::weak_ptr<RoutineState>> waiters;
};

}  // namespace Engine
