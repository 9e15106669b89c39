// A Renderer that draws nothing and records every call, so tests can check what the UI drew,
// where, and in which order. Text measures as half the pixel size per character, one pixel size
// per line.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/draw/renderer.hpp"
#include "engine/draw/sprite.hpp"

namespace Engine::Testing {

// Sprites made in tests (Sprite's constructor is for the drawing layer's loaders).
class TestSprite : public Sprite {
public:
    TestSprite(std::string path, Vec2 nativeSize) : Sprite(std::move(path), nativeSize, false) {}
};

struct DrawCall {
    enum class Kind { Sprite, Fill, Text };
    Kind kind = Kind::Fill;
    Rect rect;
    float degrees = 0;
    Vec2 pivot;
    Color color;
    bool grey = false;
    bool flipX = false;
    const Sprite* sprite = nullptr;
    std::string text;
    float pixelSize = 0;
    TextAlign align = TextAlign::Left;
};

class RecordingRenderer : public Renderer {
public:
    explicit RecordingRenderer(Vec2 screen) : _screen(screen) {}

    std::vector<DrawCall> Calls;

    Vec2 ScreenSize() const override { return _screen; }
    void DrawSprite(const Sprite& sprite, Rect dest, float degrees, Vec2 pivot, Color tint,
                    bool grey, bool flipX) override {
        DrawCall c;
        c.kind = DrawCall::Kind::Sprite;
        c.rect = dest;
        c.degrees = degrees;
        c.pivot = pivot;
        c.color = tint;
        c.grey = grey;
        c.flipX = flipX;
        c.sprite = &sprite;
        Calls.push_back(c);
    }
    void FillRect(Rect dest, Color color) override {
        DrawCall c;
        c.rect = dest;
        c.color = color;
        Calls.push_back(c);
    }
    void DrawText(std::string_view utf8, Rect box, float pixelSize, Color color,
                  TextAlign align) override {
        DrawCall c;
        c.kind = DrawCall::Kind::Text;
        c.rect = box;
        c.color = color;
        c.text = std::string(utf8);
        c.pixelSize = pixelSize;
        c.align = align;
        Calls.push_back(c);
    }
    // Wraps at whole characters: as many lines as the width needs.
    Vec2 MeasureText(std::string_view utf8, float pixelSize, float wrapWidth) override {
        float width = static_cast<float>(utf8.size()) * pixelSize * 0.5f;
        if (wrapWidth <= 0 || width <= wrapWidth) return {width, pixelSize};
        return {wrapWidth, std::ceil(width / wrapWidth) * pixelSize};
    }

private:
    Vec2 _screen;
};

}  // namespace Engine::Testing
