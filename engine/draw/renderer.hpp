// What everything that draws (sprites in the world, the UI, the immediate-mode overlay) asks of
// the drawing layer. The SDL implementation lives in engine/draw/; pictures are the same in a
// window and headless.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/draw/draw_types.hpp"

namespace Engine {

class Sprite;

class Renderer {
public:
    virtual ~Renderer() = default;

    // Screen size in pixels.
    virtual Vec2 ScreenSize() const = 0;

    // Draws the sprite into `dest`, rotated by `degrees` counter-clockwise about the point
    // `pivot` (0..1 within dest, 0,0 = top left), tinted by `tint`; `grey` draws it desaturated,
    // `flipX` mirrored left to right. Vector sprites are rasterised at the size they are drawn,
    // so they stay crisp.
    virtual void DrawSprite(const Sprite& sprite, Rect dest, float degrees = 0,
                            Vec2 pivot = {0.5f, 0.5f}, Color tint = {}, bool grey = false,
                            bool flipX = false) = 0;
    virtual void FillRect(Rect dest, Color color) = 0;
    // UTF-8 text in a box from its top; right-to-left scripts are reordered for display.
    // `pixelSize` is the font size in pixels (a line takes about 1.2 times that). Lines wrap
    // at the box width (none when it is 0) and break at '\n'; they may run below the box.
    virtual void DrawText(std::string_view utf8, Rect box, float pixelSize, Color color,
                          TextAlign align = TextAlign::Left) = 0;
    // Size in pixels the text would take, for layout; with `wrapWidth` > 0 its lines wrap at
    // that width as DrawText wraps them at the box width.
    virtual Vec2 MeasureText(std::string_view utf8, float pixelSize, float wrapWidth = 0) = 0;
    // Keeps what the following calls draw inside `clip` (screen pixels, edges rounded to whole
    // pixels); nothing lifts the limit. It holds until the next call; a frame starts without.
    // A drawing layer that cannot clip draws everything whole.
    virtual void SetClip(std::optional<Rect> clip) { (void)clip; }
};

}  // namespace Engine
