// Components that draw themselves. The drawing system walks the hierarchy (roots in order,
// children in sibling order) and draws every active Drawable, layer by layer.
#pragma once

#include "engine/draw/draw_types.hpp"
#include "engine/world/component.hpp"

namespace Engine {

class Camera;
class Renderer;

class Drawable : public Component {
public:
    SortingLayer Layer() const { return _layer; }
    void SetLayer(SortingLayer layer) { _layer = layer; }

    // Called at step 8 while the component is active and enabled. `camera` maps world units to
    // screen pixels (null when the scene has no camera).
    virtual void Draw(Renderer& renderer, const Camera* camera) = 0;

protected:
    SortingLayer _layer = SortingLayer::Default;
};

}  // namespace Engine
