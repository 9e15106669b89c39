// A picture behind the scene that fills the camera's view, whatever the screen's shape, so no
// screen ever shows the clear colour at its edges: `Cover` scales the picture evenly until it
// covers the whole view (a sky); `RepeatX` lays it as a band of its size at its object's
// height, repeated left and right across the view (hills, a far ground), optionally stretched
// down to the view's bottom edge.
#pragma once

#include <memory>

#include "engine/draw/drawable.hpp"

namespace Engine {

class Sprite;

class Backdrop : public Drawable {
public:
    enum class Fill : int { Cover = 0, RepeatX = 1 };

    Backdrop() { _layer = SortingLayer::Background; }

    void Draw(Renderer& renderer, const Camera* camera) override;
    void Fields(FieldList& f) override;

private:
    std::shared_ptr<const Sprite> _sprite;
    Fill _fill = Fill::Cover;
    Vec2 _size{1, 1};  // RepeatX: one copy in world units; Cover: only its aspect counts
    // Cover: the point of the picture kept in view first (0..1, (0.5, 0): its bottom centre).
    Vec2 _align{0.5f, 0.5f};
    bool _toViewBottom = false;  // RepeatX: the band reaches down to the view's bottom
    Color _color;
};

}  // namespace Engine
