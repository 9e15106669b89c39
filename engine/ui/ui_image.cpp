/*
 * Draws a sprite, or a plain filled rectangle when there is none, in the element's screen box. An
 * override sprite, which Selectable sets for its pressed and disabled looks, wins over the image's
 * own, both for drawing and for the native size.
 */
#include "engine/ui/ui_image.hpp"

#include "engine/draw/renderer.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/world/component_registry.hpp"

namespace Engine {

NR_COMPONENT_NAMED(UiImage, "Image");

const std::shared_ptr<const Sprite>& UiImage::ActiveSprite() const {
    return _overrideSprite ? _overrideSprite : _sprite;
}

void UiImage::SetNativeSize() {
    const auto& sprite = ActiveSprite();
    RectTransform* r = GetRectTransform();
    if (sprite && r) r->SetSize(sprite->NativeSize());
}

void UiImage::DrawGraphic(Renderer& renderer, const Canvas&) {
    const RectTransform* r = GetRectTransform();
    if (!r) return;
    ScreenBox box = r->ScreenGeometry();
    Color color = DrawColor();
    const auto& sprite = ActiveSprite();
    bool grey = _grey || StateGrey();
    if (!sprite) {
        if (grey) {
            // FillRect is given no grey flag, so the colour is greyed here by weighted brightness:
            // pure red becomes 0.299 in each channel, with alpha kept.
            float luma = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
            color = {luma, luma, luma, color.a};
        }
        renderer.FillRect(box.rect, color);
        return;
    }
    Vec2 native = sprite->NativeSize();
    if (_preserveAspect && native.x > 0 && native.y > 0 && box.rect.w > 0 && box.rect.h > 0) {
        // The fitted box keeps the pivot's place, so a turned picture turns about the same point.
        float aspect = native.x / native.y;
        Rect fitted = box.rect;
        // A square sprite in a 200 by 100 box has 2 > 1, so the width shrinks to 100 and x moves
        // in by 50. A pivot of 0 then becomes (0 - 50) / 100 = -0.5, the same point on screen.
        if (fitted.w / fitted.h > aspect)
            fitted.w = fitted.h * aspect;
        else
            fitted.h = fitted.w / aspect;
        fitted.x = box.rect.x + (box.rect.w - fitted.w) * 0.5f;
        fitted.y = box.rect.y + (box.rect.h - fitted.h) * 0.5f;
        Vec2 pivotAt{box.rect.x + box.pivot.x * box.rect.w, box.rect.y + box.pivot.y * box.rect.h};
        box.pivot = {(pivotAt.x - fitted.x) / fitted.w, (pivotAt.y - fitted.y) / fitted.h};
        box.rect = fitted;
    }
    renderer.DrawSprite(*sprite, box.rect, box.degrees, box.pivot, color, grey, box.flipX);
}

void UiImage::Fields(FieldList& f) {
    Graphic::Fields(f);
    f("_sprite", _sprite)("_grey", _grey)("_preserveAspect", _preserveAspect);
}

}  // namespace Engine
