/*
 * Each draw takes one of two paths: a single sprite sized in screen pixels, or a row of copies
 * placed in world units through the camera. Without a camera the first path serves both fills,
 * since nothing can map world units to pixels. Placement is worked out afresh on each draw, so a
 * resized screen or a moved camera needs no extra call.
 */
#include "engine/draw/backdrop.hpp"

#include <algorithm>
#include <cmath>

#include "engine/draw/camera.hpp"
#include "engine/draw/draw_fields.hpp"
#include "engine/draw/renderer.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/object.hpp"

namespace Engine {

NR_COMPONENT(Backdrop);

void Backdrop::Draw(Renderer& renderer, const Camera* camera) {
    const Vec2 screen = renderer.ScreenSize();
    if (!_sprite || screen.x <= 0 || screen.y <= 0) return;
    if (_fill == Fill::Cover || !camera) {
        const float aspect = _size.y > 0 ? _size.x / _size.y : 1;
        // The larger width covers both axes: a square picture on a 1280x720 screen gets w =
        // max(1280, 720) = 1280 and h = 1280, so 560 pixels of its height fall outside.
        const float w = std::max(screen.x, screen.y * aspect);
        const float h = w / aspect;
        const Vec2 align{std::clamp(_align.x, 0.0f, 1.0f), std::clamp(_align.y, 0.0f, 1.0f)};
        // `1 - align.y` turns the upward align into downward screen y: with align.y 0 that square
        // picture starts at y = -560 and its bottom edge meets 720.
        renderer.DrawSprite(*_sprite,
                            {(screen.x - w) * align.x, (screen.y - h) * (1 - align.y), w, h}, 0,
                            {0.5f, 0.5f}, _color);
        return;
    }
    const float ppu = camera->PixelsPerUnit(screen);
    const Vec2 size = _size.Scaled(Owner().LossyScale());
    if (size.x <= 0 || size.y <= 0 || ppu <= 0) return;
    const Vec2 at = Owner().Position();
    const WorldBox view = camera->View(screen);
    const float top = camera->WorldToScreen({at.x, at.y + size.y / 2}, screen).y;
    const float bottom = _toViewBottom ? screen.y : top + size.y * ppu;
    if (bottom <= 0 || top >= screen.y) return;
    // Whole copies from the one left of the view to the one right of it; each is drawn a pixel
    // wider so rounding leaves no seam between neighbours.
    const float first = std::floor((view.min.x - (at.x - size.x / 2)) / size.x);
    // Indices count widths from the object's own copy, 0. With copies 4 wide at x = 0 and a view
    // from -10 to 10, first is floor(-8 / 4) = -2 and last is ceil(12 / 4) = 3.
    const float last = std::ceil((view.max.x - (at.x - size.x / 2)) / size.x);
    const float w = size.x * ppu;
    for (float i = first; i <= last; ++i) {
        const float left = camera->WorldToScreen({at.x - size.x / 2 + i * size.x, 0}, screen).x;
        renderer.DrawSprite(*_sprite, {left, top, w + 1, bottom - top}, 0, {0.5f, 0.5f}, _color);
    }
}

void Backdrop::Fields(FieldList& f) {
    f("_sprite", _sprite)("_fill", _fill)("_size", _size)("_align", _align)(
        "_toViewBottom", _toViewBottom)("_color", _color)("_layer", _layer);
}

}  // namespace Engine
