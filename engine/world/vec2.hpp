// Two-dimensional vectors and the small amount of geometry the engine needs.
// World units are metres (the physics scale); rotations are degrees, counter-clockwise.
#pragma once

#include <cmath>

namespace Engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float Dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Component-wise product, as scales combine.
    constexpr Vec2 Scaled(Vec2 o) const { return {x * o.x, y * o.y}; }
    // Rotated counter-clockwise by `degrees`.
    Vec2 Rotated(float degrees) const {
        // Most objects of a scene stand unturned, and every world position walks their chain.
        if (degrees == 0) return *this;
        float r = degrees * 3.14159265358979f / 180.0f;
        float c = std::cos(r), s = std::sin(r);
        return {x * c - y * s, x * s + y * c};
    }
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

}  // namespace Engine
