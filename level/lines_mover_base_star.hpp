// Moves a star round a closed path of points (offsets from where it was put), side after side
// at a steady speed, in every mode, until the finish stops it where it is. At its first move the
// star goes onto the first side, so a first point of (0, 0) starts the path where it stands.
#pragma once

#include <vector>

#include "core/events/subscription.hpp"
#include "engine/world/component.hpp"
#include "engine/world/vec2.hpp"

class LinesMoverBaseStar : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void OnFinish();
    Engine::Routine Move();

    float _speed = 1;                   // metres/second along the path
    std::vector<Engine::Vec2> _points;  // metres from the start; at least one
    Engine::RoutineHandle _move;
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
