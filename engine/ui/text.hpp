// A text in a rectangle: font size in reference units (so it scales with the canvas), colour,
// horizontal alignment from the drawing layer and a vertical placement of its own. Rotation of
// the element does not turn the text.
#pragma once

#include <string>

#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_fields.hpp"

namespace Engine {

enum class VerticalAlign { Top, Middle, Bottom };
NR_NAMED_ENUM_CODEC(VerticalAlign, "Top", "Middle", "Bottom");

class Text : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    TextAlign Alignment() const { return _alignment; }
    void SetAlignment(TextAlign align) { _alignment = align; }
    VerticalAlign Vertical() const { return _vertical; }
    void SetVertical(VerticalAlign align) { _vertical = align; }

    void DrawGraphic(Renderer& renderer, const Canvas& canvas) override;
    void Fields(FieldList& fields) override;

private:
    std::string _text;
    float _fontSize = 36;  // reference units (the line height at a 1080-pixel-high screen)
    TextAlign _alignment = TextAlign::Left;
    VerticalAlign _vertical = VerticalAlign::Middle;
};

}  // namespace Engine
