// How much drawing an SVG document asks for, counted before the rasteriser sees it: elements
// with every <use> expanded to the subtree it copies. A few lines of text whose <use> elements
// each copy the one before twice ask for 2^40 shapes; such a document is refused here instead of
// stalling the game inside the rasteriser.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

// Our pictures have a few hundred elements; ten thousand times that still draws in a moment.
constexpr std::size_t kSvgElementBudget = 200000;

// Empty when the document fits the budget; else the fault ("<use> copies expand to more than
// 200000 elements", "line 3, column 9: ...", "<use> at line 4 refers to itself").
std::string SvgBudgetFault(std::string_view document, std::size_t budget = kSvgElementBudget);

}  // namespace Engine
