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

Vec2 SpriteRenderer::Size() const {
    if (_size.x != 0 || _size.y != 0 || !_sprite) return _size;
    return _sprite->NativeSize() / kPixelsPerUnit;
}

void SpriteRenderer::Draw(Renderer& renderer, const Camera* camera) {
    if (!_sprite || !camera) return;
    const Object& o = Owner();
    const Vec2 screen = renderer.ScreenSize();
    const Vec2 scale = o.LossyScale();
    const float ppu = camera->PixelsPerUnit(screen);
    const Vec2 size = Size();
    const float w = size.x * std::fabs(scale.x) * ppu, h = size.y * std::fabs(scale.y) * ppu;
    const Vec2 c = camera->WorldToScreen(o.Position(), screen);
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
