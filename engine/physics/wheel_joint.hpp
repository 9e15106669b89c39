// A wheel joint holds a wheel (the connected body) on the Rigidbody of its own object: the wheel
// turns freely about its anchor and rides on a spring along the axis, and a motor can turn it.
// The joint is made once both bodies exist and is remade if one of them is remade. Its anchor
// and axis live in the space of its own body's object, so scaling or mirroring that object (a
// car turned to face the other way) carries them along, wheels included.
#pragma once

#include "engine/world/component.hpp"
#include "engine/world/vec2.hpp"
#include "engine/world/weak.hpp"

namespace Engine {

class Physics;
class Rigidbody;
struct PhysicsJoint;

class WheelJoint : public Component {
public:
    // The wheel. Changing it remakes the joint where the bodies are now.
    const Weak<Rigidbody>& ConnectedBody() const { return _connectedBody; }
    void SetConnectedBody(Rigidbody* wheel);
    // Metres, in the wheel object's space: the point it turns about (usually its centre).
    Vec2 Anchor() const { return _anchor; }
    void SetAnchor(Vec2 metres);
    // In this object's space: the direction the suspension gives way along (usually up).
    Vec2 Axis() const { return _axis; }
    void SetAxis(Vec2 direction);

    // Suspension spring: hertz (higher is stiffer) and damping ratio (0 bouncy .. 1 no bounce).
    // As in Box2D, the frequency is that of the body and the wheel together (their reduced mass).
    float Frequency() const { return _frequency; }
    void SetFrequency(float hertz);
    float DampingRatio() const { return _dampingRatio; }
    void SetDampingRatio(float ratio);

    // The motor turns the wheel relative to the body at MotorSpeed, using up to MaxMotorTorque.
    // Degrees/second of wheel rotation; positive turns counter-clockwise, which rolls a wheel on
    // the ground to the left.
    bool MotorEnabled() const { return _motorEnabled; }
    void SetMotorEnabled(bool enabled);
    float MotorSpeed() const { return _motorSpeed; }
    void SetMotorSpeed(float degreesPerSecond);
    float MaxMotorTorque() const { return _maxMotorTorque; }  // newton-metres
    void SetMaxMotorTorque(float newtonMetres);

    // The wheel's present turning speed relative to the body (degrees/second); 0 without a joint.
    float WheelSpeed() const;

    void Fields(FieldList& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Remake();

    Weak<Rigidbody> _connectedBody;
    Vec2 _anchor;
    Vec2 _axis{0, 1};
    float _frequency = 4;
    float _dampingRatio = 0.7f;
    bool _motorEnabled = false;
    float _motorSpeed = 0;
    float _maxMotorTorque = 1000;

    Physics* _physics = nullptr;     // the world's system, from OnEnable
    PhysicsJoint* _joint = nullptr;  // owned by the system; null while disabled
};

}  // namespace Engine
