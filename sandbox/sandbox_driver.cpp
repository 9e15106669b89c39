/*
 * Reads the arrow keys on each physics step and passes them on to the wheel joints of its own
 * object.
 */
#include "sandbox/sandbox_driver.hpp"

#include "engine/data/fields.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/wheel_joint.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(SandboxDriver);

void SandboxDriver::Fields(Engine::FieldList& f) {
    f("_speed", _speed)("_torque", _torque);
}

void SandboxDriver::OnFixedUpdate() {
    auto* input = GetWorld().GetSystem<Engine::InputSystem>();
    if (!input) return;
    const Engine::Input& in = input->State();
    bool left = in.KeyHeld(Engine::Key::Left), right = in.KeyHeld(Engine::Key::Right);
    for (auto* joint : Owner().GetComponents<Engine::WheelJoint>()) {
        joint->SetMaxMotorTorque(_torque);
        // Both keys together count as none: the motor is off, whatever speed is set below. With
        // one key held, Left gives +720 and Right -720 at the default speed.
        joint->SetMotorEnabled(left != right);
        // A positive motor speed turns the wheels counter-clockwise, which rolls the car left.
        joint->SetMotorSpeed(left ? _speed : -_speed);
    }
}
