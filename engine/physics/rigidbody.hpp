// A Rigidbody makes its object a body of the physics world: the colliders on the object and on
// its descendants (up to the next Rigidbody) move with it, and the physics step writes the body's
// position and rotation back into the object. Moving the object by code moves the body.
#pragma once

#include "engine/world/component.hpp"
#include "engine/world/vec2.hpp"

namespace Engine {

class Physics;
struct PhysicsBody;

// Stored in templates as these whole numbers.
enum class BodyType {
    Static = 0,     // never moves by itself; zero velocity
    Kinematic = 1,  // moves at its velocity; forces, gravity and contacts do not push it
    Dynamic = 2,    // moved by gravity, forces and contacts
};

class Rigidbody : public Component {
public:
    // Switching to Static stops the body where it is; it stays until switched back.
    BodyType Type() const { return _type; }
    void SetType(BodyType type);

    Vec2 Velocity() const;  // metres/second
    void SetVelocity(Vec2 metresPerSecond);
    float AngularVelocity() const;  // degrees/second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);

    // A continuous force at the centre of mass, in newtons, for the next physics step only
    // (call it every step to keep pushing). Only dynamic bodies move.
    void AddForce(Vec2 newtons);

    // Kilograms. With a mass set (> 0) that is the body's mass whatever its colliders; with 0 the
    // mass comes from the colliders' densities and areas.
    float Mass() const;
    void SetMass(float kilograms);
    float GravityScale() const { return _gravityScale; }  // 1: normal gravity, 0: none
    void SetGravityScale(float scale);
    bool FixedRotation() const { return _fixedRotation; }  // true: never turns
    void SetFixedRotation(bool fixed);
    float LinearDamping() const { return _linearDamping; }  // 1/second; 0: none
    void SetLinearDamping(float perSecond);
    float AngularDamping() const { return _angularDamping; }  // 1/second; 0: none
    void SetAngularDamping(float perSecond);

    // A body that has rested for a while sleeps until something touches or pushes it.
    bool IsAwake() const;
    void Sleep();
    void WakeUp();
    // A body kept awake never falls asleep.
    bool KeepAwake() const { return _keepAwake; }
    void SetKeepAwake(bool keep);

    void Fields(FieldList& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    BodyType _type = BodyType::Dynamic;
    float _mass = 0;  // kilograms; 0: from the colliders
    float _gravityScale = 1;
    bool _fixedRotation = false;
    bool _keepAwake = false;
    float _linearDamping = 0;
    float _angularDamping = 0;
    // Kept while there is no body, given to it when it is made.
    Vec2 _velocity;
    float _angularVelocity = 0;  // degrees/second

    Physics* _physics = nullptr;   // the world's system, from OnEnable
    PhysicsBody* _body = nullptr;  // owned by the system; null while disabled
};

}  // namespace Engine
