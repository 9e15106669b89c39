// A rectangle: boxes, boards and the car's body.
#pragma once

#include "engine/physics/collider.hpp"

namespace Engine {

class BoxCollider : public Collider {
public:
    Vec2 Size() const { return _size; }  // metres, full width and height before scaling
    void SetSize(Vec2 metres);

    void Fields(FieldList& f) override;

protected:
    void Describe(ColliderGeometry& out) const override;

private:
    Vec2 _size{1, 1};
};

}  // namespace Engine
