// One car of the car selector's row: which car it shows, and its wheels, which turn while the
// row slides.
#pragma once

#include <vector>

#include "engine/world/component.hpp"
#include "game/car.hpp"

class ViewSelectCar : public Engine::Component {
public:
    static constexpr float Speed = 360.0f;  // wheel rotation, degrees per second

    ::Car Type() const { return _type; }
    // For a view made from the covered stand-in of a car that has no view of its own.
    void SetType(::Car type) { _type = type; }

    // Turns the wheels every physics step: clockwise when the row moves right.
    void StartRotateWheels(bool right);
    // Stops every routine of the view, the wheels with them.
    void StopRotateWheels() { StopAllRoutines(); }

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;

private:
    Engine::Routine RotateWheels(bool right);

    ::Car _type = ::Car::BlueJeep;
    // When none are listed, every object below whose name begins with "Wheel" (the driving
    // templates' WheelBack and WheelFront).
    std::vector<Engine::Weak<Engine::Object>> _wheels;
};
