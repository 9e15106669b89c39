// The car's engine, on the root of every car template (the body, whose wheels hang on wheel
// joints of the root). While exactly one drive button is held every wheel motor turns that way
// and the car faces it; otherwise the motors are off and each physics step cuts the body's
// horizontal speed by a fixed factor. It drives only in Game mode.
//
// Templates name it "Engine"; in code it is CarEngine, since Engine is the engine's namespace.
#pragma once

#include <memory>
#include <vector>

#include "core/events/subscription.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_joint.hpp"
#include "engine/world/component.hpp"
#include "game/car.hpp"
#include "level/button_move.hpp"
#include "level/level.hpp"

class CarEngine : public Engine::Component {
public:
    static constexpr float MaxMotorTorque = 2500.0f;  // newton-metres, every wheel
    // The car is pushed by every explosion with this many times its force, wherever it stands.
    static constexpr float FactorExplosion = 7.0f;
    static constexpr float VolumeMotor = 0.1f;
    static constexpr float VolumeGas = 1.0f;

    // Which car this template is (the level picks the chosen car's template by it).
    ::Car Type() const { return _type; }

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    // The end-of-frame step: the directions reported during this frame decide the drive.
    void OnLateUpdate() override;

private:
    struct Motor {
        float Speed = 0;   // degrees/second of wheel rotation; positive rolls the car left
        float Torque = 0;  // newton-metres
    };

    void OnDownButtonMove();
    void OnPressButtonMove(ButtonMove::Direction direction);
    void OnSwitchModeLevel(Level::State mode);
    void OnFinish();
    void OnExplosionBarrel(Engine::Vec2 source, float force, float radius);
    Engine::Routine Drive();

    // Template fields.
    ::Car _type = ::Car::RedMini;
    float _factorDeceleration = 0.8f;  // kept of the body's horizontal speed per braking step
    std::shared_ptr<Engine::AudioClip> _soundMotor;  // looped while in Game mode
    std::shared_ptr<Engine::AudioClip> _soundGas;    // at every press of a drive button

    // Found when created.
    std::vector<Engine::Weak<Engine::WheelJoint>> _wheels;  // every wheel joint on the root
    std::vector<Engine::Vec2> _positionWheels;  // each wheel's local position (metres) then
    Engine::Weak<Engine::Rigidbody> _body;      // the root's
    float _speed = 0;                           // the car's configured motor speed, degrees/s

    // The drive. _scale.x is the facing: +1 right, -1 left (the root's horizontal scale).
    Engine::Vec2 _scale{1, 1};
    bool _directions[2] = {};  // by ButtonMove::Direction, reported since the last step
    Motor _motor;
    bool _useMotor = false;
    Engine::Vec2 _velocity;  // metres/second, the last one written by braking
    Engine::RoutineHandle _drive;
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
