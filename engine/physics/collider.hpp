// Colliders give an object a shape in the physics world. A collider moves with the nearest
// enabled Rigidbody on its object or its ancestors; without one it is static, where its object
// is. Shapes are given in the object's own space in metres, so the object's scale applies;
// changing the scale, or moving the collider's object on its body, remakes the shape. Which body
// a collider belongs to is settled when it or a Rigidbody is enabled, not when objects are
// given new parents.
#pragma once

#include "engine/world/component.hpp"
#include "engine/world/vec2.hpp"

namespace Engine {

class Physics;
class Rigidbody;
struct ColliderGeometry;
struct PhysicsShape;

class Collider : public Component {
public:
    // A trigger is not solid: it reports what overlaps it (OnTriggerEnter/Stay/Exit).
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    float Friction() const { return _friction; }  // usually 0..1; 0: ice
    void SetFriction(float friction);
    float Bounciness() const { return _bounciness; }  // 0: no bounce .. 1: full bounce
    void SetBounciness(float bounciness);
    float Density() const { return _density; }  // kilograms/square metre
    void SetDensity(float kilogramsPerSquareMetre);
    Vec2 Offset() const { return _offset; }  // metres, the shape's centre in the object's space
    void SetOffset(Vec2 metres);

    // The Rigidbody this collider moves with; null while it is static or disabled.
    Rigidbody* AttachedRigidbody() const;

    void Fields(FieldList& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The shape in the object's own space (metres, offset applied).
    virtual void Describe(ColliderGeometry& out) const = 0;
    // Subclasses call it when their size or points change.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    void MaterialChanged();

    bool _isTrigger = false;
    float _friction = 0.4f;
    float _bounciness = 0;
    float _density = 1;
    Vec2 _offset;

    Physics* _physics = nullptr;     // the world's system, from OnEnable
    PhysicsShape* _shape = nullptr;  // owned by the system; null while disabled
};

}  // namespace Engine
