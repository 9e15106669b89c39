/*
 * Provides what canvas graphics share: the rectangle lookup, the default hit test and the drawn
 * colour. The tint from a control stays apart from the saved colour and is multiplied in only by
 * DrawColor, so resetting the look restores the original.
 */
#include "engine/ui/graphic.hpp"

#include "engine/data/fields.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"

namespace Engine {

RectTransform* Graphic::GetRectTransform() const {
    // A cached rectangle that is being destroyed is looked up again.
    if (RectTransform* r = _rect.Get(); r && !r->IsDestroying()) return r;
    _rect = Owner().GetComponent<RectTransform>();
    return _rect.Get();
}

void Graphic::SetStateLook(Color tint, bool grey) {
    _stateTint = tint;
    _stateGrey = grey;
}

Color Graphic::DrawColor() const {
    return {_color.r * _stateTint.r, _color.g * _stateTint.g, _color.b * _stateTint.b,
            _color.a * _stateTint.a};
}

bool Graphic::HitTest(Vec2 screen) const {
    const RectTransform* r = GetRectTransform();
    return r && r->ContainsScreenPoint(screen);
}

void Graphic::Fields(FieldList& f) {
    f("_color", _color)("_raycastTarget", _raycastTarget);
}

}  // namespace Engine
