// A circle: balls, barrels and wheels. A scaled object scales the radius by its larger factor.
#pragma once

#include "engine/physics/collider.hpp"

namespace Engine {

class CircleCollider : public Collider {
public:
    float Radius() const { return _radius; }  // metres before scaling
    void SetRadius(float metres);

    void Fields(FieldList& f) override;

protected:
    void Describe(ColliderGeometry& out) const override;

private:
    float _radius = 0.5f;
};

}  // namespace Engine
