// Right-to-left scripts (Hebrew, Arabic) are stored in logical order, but the font draws glyphs
// left to right, so every line is put into display order before it is drawn; Arabic letters
// also take their joined forms. Wrapping happens before reordering, on the logical text.
#pragma once

#include <string>
#include <string_view>

namespace Engine::Bidi {

enum class Direction { LeftToRight, RightToLeft };

// A paragraph's direction, from its first letter with a strong direction (left to right when
// it has none, such as digits only).
Direction ParagraphDirection(std::string_view utf8);

// One line in display order, without the invisible direction marks. `paragraph` is the
// direction of the paragraph the line was cut from, so that a line of a Hebrew paragraph that
// starts with Latin letters still reads right to left.
std::string VisualOrder(std::string_view utf8Line, Direction paragraph);
// The same for a line that is its own paragraph.
std::string VisualOrder(std::string_view utf8Line);

}  // namespace Engine::Bidi
