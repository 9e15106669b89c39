// Moves a star round a circle about the place where it was put, from its start angle on, in
// every mode, until the finish stops it where it is.
#pragma once

#include <vector>

#include "core/events/subscription.hpp"
#include "engine/world/component.hpp"

class CircleMoverBaseStar : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void OnFinish();
    Engine::Routine Move();

    float _speed = 1;       // radians/second; positive is counter-clockwise
    float _radius = 1;      // metres
    float _startAngle = 0;  // degrees from the positive horizontal axis
    Engine::RoutineHandle _move;
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
