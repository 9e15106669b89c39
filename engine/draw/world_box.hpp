// Boxes in world units, y up: what a picture covers, what a camera has to show. A default box
// is empty, and adding a point or a box to it grows it.
#pragma once

#include <algorithm>

#include "engine/data/fields.hpp"
#include "engine/world/vec2.hpp"

namespace Engine {

struct WorldBox {
    Vec2 min{0, 0}, max{-1, -1};  // empty while max lies below or left of min

    static WorldBox Around(Vec2 center, Vec2 size) {
        return {center - size * 0.5f, center + size * 0.5f};
    }
    bool Empty() const { return max.x < min.x || max.y < min.y; }
    Vec2 Size() const { return Empty() ? Vec2{} : max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(const WorldBox& b) const {
        return !b.Empty() && !Empty() && b.min.x >= min.x && b.min.y >= min.y && b.max.x <= max.x &&
               b.max.y <= max.y;
    }
    WorldBox& Add(Vec2 p) {
        if (Empty()) return *this = {p, p};
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        return *this;
    }
    WorldBox& Add(const WorldBox& b) {
        if (b.Empty()) return *this;
        return Add(b.min).Add(b.max);
    }
    WorldBox Widened(float margin) const {
        if (Empty()) return *this;
        return {min - Vec2{margin, margin}, max + Vec2{margin, margin}};
    }

    void Fields(FieldList& f) { f("min", min)("max", max); }
};

}  // namespace Engine
