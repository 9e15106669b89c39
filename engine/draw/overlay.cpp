/*
 * Forwards the overlay pass's drawing requests to the renderer, and answers button presses from
 * the pointer's release and the remembered start of the press.
 */
#include "engine/draw/overlay.hpp"

#include "engine/draw/renderer.hpp"
#include "engine/input/input.hpp"

namespace Engine {

Vec2 Overlay::ScreenSize() const {
    return _renderer.ScreenSize();
}

void Overlay::Label(Rect area, std::string_view utf8, float pixelSize, Color color,
                    TextAlign align) {
    _renderer.DrawText(utf8, area, pixelSize, color, align);
}

void Overlay::Picture(Rect area, const Sprite& sprite, Color tint) {
    _renderer.DrawSprite(sprite, area, 0, {0.5f, 0.5f}, tint);
}

void Overlay::Box(Rect area, Color color) {
    _renderer.FillRect(area, color);
}

bool Overlay::Button(Rect area) const {
    // The null test comes first, so a world without input reads as no press.
    return _input && _input->PointerReleased() && area.Contains(_input->PointerPosition()) &&
           area.Contains(_pressStart);
}

}  // namespace Engine
