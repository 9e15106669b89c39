// Plain values of the drawing layer: colours and screen rectangles.
#pragma once

#include "engine/world/vec2.hpp"

namespace Engine {

// Components 0..1, not premultiplied.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Screen rectangle in pixels, origin at the top left, y growing downwards.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
    }
    constexpr Vec2 Center() const { return {x + w / 2, y + h / 2}; }
    constexpr bool operator==(const Rect&) const = default;
};

enum class TextAlign { Left, Center, Right };

// Sorting layers draw in this order; within a layer, hierarchy order (siblings in order).
// Carried is what the pointer is dragging, above every control (so nothing it is dropped onto
// hides it); Curtain is above everything: what covers the whole screen while scenes change.
enum class SortingLayer { Background = 0, Default = 1, Effects = 2, Carried = 3, Curtain = 4 };

}  // namespace Engine
