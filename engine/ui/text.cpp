#include "engine/ui/text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/draw/renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world/component_registry.hpp"

namespace Engine {

NR_COMPONENT(Text);

void Text::DrawGraphic(Renderer& renderer, const Canvas& canvas) {
    const RectTransform* r = GetRectTransform();
    if (!r || _text.empty()) return;
    Rect box = r->ScreenRect();
    Vec2 scale{1, 1};
    for (const Object* o = &Owner(); o && o != &canvas.Owner(); o = o->Parent())
        scale = scale.Scaled(o->LocalScale());
    float pixelSize = _fontSize * canvas.ScaleFactor() * std::fabs(scale.y);
    if (pixelSize <= 0 || box.w <= 0) return;
    if (_vertical != VerticalAlign::Top) {
        // The renderer starts the text at the top of its box; to centre or bottom-align it the
        // box starts lower by the room the wrapped lines leave.
        float height = std::min(box.h, renderer.MeasureText(_text, pixelSize, box.w).y);
        float room = box.h - height;
        box.y += _vertical == VerticalAlign::Middle ? room * 0.5f : room;
        box.h = height;
    }
    renderer.DrawText(_text, box, pixelSize, DrawColor(), _alignment);
}

void Text::Fields(FieldList& f) {
    Graphic::Fields(f);
    f("_text", _text)("_fontSize", _fontSize)("_alignment", _alignment)("_vertical", _vertical);
}

}  // namespace Engine
