// The sandbox's car: the arrow keys turn both wheel motors while they are held.
#pragma once

#include "engine/world/component.hpp"

class SandboxDriver : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnFixedUpdate() override;

private:
    float _speed = 720;    // degrees per second of wheel rotation
    float _torque = 2500;  // newton metres
};
