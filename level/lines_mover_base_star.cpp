/*
 * Drives its object's position from one routine, which OnStart launches and OnFinish stops through
 * the handle in _move. OnStart checks the saved fields first, because Move takes a remainder by
 * the number of points. On each side the routine waits a frame, then places the star by the
 * fraction of the side covered so far.
 */
#include "level/lines_mover_base_star.hpp"

#include <algorithm>
#include <cmath>

#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "level/finish.hpp"

NR_COMPONENT(LinesMoverBaseStar);

void LinesMoverBaseStar::Fields(Engine::FieldList& f) {
    f("_speed", _speed)("_points", _points);
}

void LinesMoverBaseStar::OnCreate() {
    _subscriptions.emplace_back(Finish::EventCome, Core::Bind<&LinesMoverBaseStar::OnFinish>(this));
}

void LinesMoverBaseStar::OnStart() {
    if (_points.empty()) {
        Engine::Log::Warning("LinesMoverBaseStar on '" + Owner().Name() +
                             "' has no points: the star stands still");
        return;
    }
    // Written as a negated >= so that NaN, which fails the comparison, is caught too. Zero passes,
    // and the star then stays on the first point.
    if (!(_speed >= 0) || !std::isfinite(_speed)) {
        Engine::Log::Warning(
            "LinesMoverBaseStar on '" + Owner().Name() +
            "' has a negative speed or one that is not a number: the star stands still");
        return;
    }
    _move = StartRoutine(Move());
}

void LinesMoverBaseStar::OnFinish() {
    StopRoutine(_move);
}

Engine::Routine LinesMoverBaseStar::Move() {
    const Engine::Vec2 begin = Owner().Position();
    const std::size_t n = _points.size();
    // The remainder closes the path: three points give the sides 0-1, 1-2 and 2-0, and a single
    // point gives one side of no length.
    for (std::size_t i = 0;; i = (i + 1) % n) {
        const Engine::Vec2 start = begin + _points[i];
        const Engine::Vec2 finish = begin + _points[(i + 1) % n];
        const float length = (finish - start).Length();
        // A side of no length is done at its first move (there is nothing to divide by).
        const double rate = length > 0 ? _speed / length : 0;
        double t = 0;
        do {
            // Waiting before the move makes even a side of no length take a frame, so points that
            // all coincide cannot trap the loop within one frame.
            co_await Engine::NextFrame{};
            t = length > 0 ? t + rate * GetWorld().GetTime().DeltaTime : 1;
            // At speed 2 a side of length 4 has a rate of 0.5 and takes two seconds. What a long
            // frame overshoots is cut off here and not carried to the next side.
            Owner().SetPosition(start + (finish - start) * static_cast<float>(std::min(t, 1.0)));
        } while (t < 1);
    }
}
