#include "level/car_engine.hpp"

#include <cmath>

#include "audio/audio_controller.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/barrel_events.hpp"
#include "level/finish.hpp"

// Registered under the name the car templates use; see the header.
NR_COMPONENT_NAMED(CarEngine, "Engine");

void CarEngine::Fields(Engine::FieldList& f) {
    f("_type", _type)("_factorDeceleration", _factorDeceleration)("_soundMotor", _soundMotor)(
        "_soundGas", _soundGas);
}

void CarEngine::OnCreate() {
    _subscriptions.emplace_back(ButtonMove::EventDown,
                                Core::Bind<&CarEngine::OnDownButtonMove>(this));
    _subscriptions.emplace_back(ButtonMove::EventPress,
                                Core::Bind<&CarEngine::OnPressButtonMove>(this));
    _subscriptions.emplace_back(Level::EventSwitchMode,
                                Core::Bind<&CarEngine::OnSwitchModeLevel>(this));
    _subscriptions.emplace_back(Finish::EventCome, Core::Bind<&CarEngine::OnFinish>(this));
    _subscriptions.emplace_back(BarrelEvents::EventExplosion,
                                Core::Bind<&CarEngine::OnExplosionBarrel>(this));

    for (Engine::WheelJoint* joint : Owner().GetComponents<Engine::WheelJoint>()) {
        Engine::Rigidbody* wheel = joint->ConnectedBody().Get();
        _wheels.emplace_back(joint);
        _positionWheels.push_back(wheel ? wheel->Owner().LocalPosition() : Engine::Vec2{});
    }
    _body = GetComponent<Engine::Rigidbody>();
    if (!_body) Engine::Log::Warning("Engine on '" + Owner().Name() + "' has no Rigidbody");

    bool found = false;
    for (const CarConfig& config : Game::CarsConfig()) {
        if (config.Type() == _type) {
            _speed = config.Speed();
            found = true;
            break;
        }
    }
    if (!found)
        Engine::Log::Warning("Engine on '" + Owner().Name() + "': no configuration for the car " +
                             std::string(CarName(_type)) + ", so its motors do not turn");
    _motor.Torque = MaxMotorTorque;
}

void CarEngine::OnDestroy() {
    AudioController::StopAmbient(_soundMotor);
}

void CarEngine::OnDownButtonMove() {
    AudioController::PlaySound(_soundGas, VolumeGas);
}

void CarEngine::OnPressButtonMove(ButtonMove::Direction direction) {
    auto index = static_cast<std::size_t>(direction);
    if (index < 2) _directions[index] = true;
}

void CarEngine::OnLateUpdate() {
    const bool left = _directions[static_cast<std::size_t>(ButtonMove::Direction::Left)];
    const bool right = _directions[static_cast<std::size_t>(ButtonMove::Direction::Right)];
    _useMotor = left != right;
    // A positive motor speed turns the wheels counter-clockwise, which rolls the car left.
    const float s = left ? _speed : -_speed;
    // The facing keeps its last value while the motors are off.
    if (_useMotor) _scale.x = s < 0 ? 1.0f : -1.0f;
    _motor.Speed = s;
    _directions[0] = _directions[1] = false;
}

Engine::Routine CarEngine::Drive() {
    for (;;) {
        co_await Engine::NextPhysicsStep{};
        for (const auto& weak : _wheels) {
            Engine::WheelJoint* joint = weak.Get();
            if (!joint) continue;
            joint->SetMotorSpeed(_motor.Speed);
            joint->SetMaxMotorTorque(_motor.Torque);
            joint->SetMotorEnabled(_useMotor);
        }
        // Written only when it differs: an unchanged write would still make the physics layer
        // look at every shape and joint of the car again.
        if (Owner().LocalScale() != _scale) Owner().SetLocalScale(_scale);
        Engine::Rigidbody* body = _body.Get();
        if (!_useMotor && body) {
            Engine::Vec2 v = body->Velocity();
            _velocity = {v.x * _factorDeceleration, v.y};
            body->SetVelocity(_velocity);
        }
    }
}

void CarEngine::OnSwitchModeLevel(Level::State mode) {
    _scale.x = 1;
    Owner().SetLocalScale({1, _scale.y});
    // One drive at a time: asking for Game twice restarts it rather than braking twice a step.
    StopRoutine(_drive);
    if (mode == Level::State::Game) {
        _drive = StartRoutine(Drive());
        // A car without a motor sound drives in silence (a loop without a clip would linger).
        if (_soundMotor) AudioController::PlayAmbient(_soundMotor, VolumeMotor);
        return;
    }
    for (std::size_t i = 0; i < _wheels.size(); ++i) {
        Engine::WheelJoint* joint = _wheels[i].Get();
        Engine::Rigidbody* wheel = joint ? joint->ConnectedBody().Get() : nullptr;
        if (wheel) wheel->Owner().SetLocalPosition(_positionWheels[i]);
    }
    AudioController::StopAmbient(_soundMotor);
}

void CarEngine::OnFinish() {
    AudioController::StopAmbient(_soundMotor);
}

void CarEngine::OnExplosionBarrel(Engine::Vec2 source, float force, float) {
    Engine::Rigidbody* body = _body.Get();
    if (!body) return;
    Engine::Vec2 d = Owner().Position() - source;
    float length = d.Length();
    if (length <= 0) return;  // no direction to push in
    body->AddForce(d / length * force * FactorExplosion);
}
