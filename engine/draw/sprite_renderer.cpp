/*
 * Turns an object's transform into the screen rectangle, angle and mirror flag that
 * Renderer::DrawSprite takes. Size() feeds both WorldBounds() and the ordinary path of Draw(), so
 * the two agree on the picture's extent. When a reach is set, Draw() starts from the bounding box
 * instead and passes no rotation.
 */
#include "engine/draw/sprite_renderer.hpp"

#include <cmath>

#include "engine/draw/camera.hpp"
#include "engine/draw/draw_fields.hpp"
#include "engine/draw/renderer.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/object.hpp"

namespace Engine {

NR_COMPONENT(SpriteRenderer);

namespace {

// Screen y runs downwards, so the top left corner comes from min.x with max.y.
Rect ScreenRectOf(const WorldBox& b, const Camera& camera, Vec2 screen) {
    const Vec2 topLeft = camera.WorldToScreen({b.min.x, b.max.y}, screen);
    const Vec2 bottomRight = camera.WorldToScreen({b.max.x, b.min.y}, screen);
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

}  // namespace

// Unset means both parts are zero: {2, 0} is returned as it stands. A 200 x 50 native picture
// gives 2 x 0.5 units.
Vec2 SpriteRenderer::Size() const {
    if (_size.x != 0 || _size.y != 0 || !_sprite) return _size;
    return _sprite->NativeSize() / kPixelsPerUnit;
}

// Absolute scale, since mirroring covers the same ground. A 2 x 1 picture turned by 90 degrees
// gets a 1 x 2 box.
WorldBox SpriteRenderer::WorldBounds() const {
    const Object& o = Owner();
    const Vec2 scale = o.LossyScale();
    const Vec2 half = Size().Scaled({std::fabs(scale.x), std::fabs(scale.y)}) * 0.5f;
    const float degrees = o.Rotation();
    WorldBox b;
    for (Vec2 corner : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y},
                        Vec2{-half.x, half.y}})
        b.Add(o.Position() + corner.Rotated(degrees));
    return b;
}

void SpriteRenderer::Draw(Renderer& renderer, const Camera* camera) {
    if (!_sprite || !camera) return;
    const Object& o = Owner();
    const Vec2 screen = renderer.ScreenSize();
    if (_reach.left || _reach.right || _reach.down) {
        Rect r = ScreenRectOf(WorldBounds(), *camera, screen);
        // Edges only move outwards: on an 800 pixel screen a right edge at 700 becomes 800, one at
        // 900 stays. Both are taken before r.x changes, because they are derived from it.
        const float right = _reach.right ? std::max(screen.x, r.x + r.w) : r.x + r.w;
        const float bottom = _reach.down ? std::max(screen.y, r.y + r.h) : r.y + r.h;
        if (_reach.left) r.x = std::min(r.x, 0.0f);
        renderer.DrawSprite(*_sprite, {r.x, r.y, right - r.x, bottom - r.y}, 0, {0.5f, 0.5f},
                            _color, _grey, _flipX);
        return;
    }
    const Vec2 scale = o.LossyScale();
    const float ppu = camera->PixelsPerUnit(screen);
    const Vec2 size = Size();
    const float w = size.x * std::fabs(scale.x) * ppu, h = size.y * std::fabs(scale.y) * ppu;
    const Vec2 c = camera->WorldToScreen(o.Position(), screen);
    // _flipX and a negative x scale cancel out. With scale (-1, -1) the two flips below cancel as
    // well, leaving just the half turn.
    bool flip = _flipX != (scale.x < 0);
    float degrees = o.Rotation();
    if (scale.y < 0) {  // upside down is mirrored and turned half round
        flip = !flip;
        degrees += 180;
    }
    renderer.DrawSprite(*_sprite, {c.x - w / 2, c.y - h / 2, w, h}, degrees, {0.5f, 0.5f}, _color,
                        _grey, flip);
}

void SpriteRenderer::Fields(FieldList& f) {
    f("_sprite", _sprite)("_size", _size)("_color", _color)("_flipX", _flipX)("_grey", _grey)(
        "_layer", _layer);
}

}  // namespace Engine
