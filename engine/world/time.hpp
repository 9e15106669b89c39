// The clocks a frame reads: scaled frame time, real time since start, the time scale and the
// fixed 50 Hz physics step that the scaled clock drives. One instance lives in the World.
#pragma once

#include <cstdint>

namespace Engine {

struct Time {
    // Seconds of one physics step (50 Hz).
    static constexpr double FixedDeltaTime = 0.02;

    double DeltaTime = 0;          // scaled seconds of this frame (0 while TimeScale is 0)
    double UnscaledDeltaTime = 0;  // real seconds of this frame
    double ScaledTime = 0;         // scaled seconds since start
    double RealTime = 0;           // real seconds since start, never paused
    double FixedTime = 0;          // scaled seconds covered by physics steps so far
    double TimeScale = 1;          // 0 pauses every scaled wait and the physics step
    // A stalled frame never owes more than this many scaled seconds (so at most 16 steps).
    double MaximumDeltaTime = 1.0 / 3.0;
    std::int64_t FrameCount = 0;        // frames begun so far
    std::int64_t PhysicsStepCount = 0;  // physics steps taken so far
};

}  // namespace Engine
