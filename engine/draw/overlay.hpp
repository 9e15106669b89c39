// The immediate-mode pass, drawn every frame after the scene and the UI: whatever is asked for
// in it is drawn once, in call order, on top of everything (test labels, a promotion picture
// with an invisible button over it, debug marks). Components take part by deriving from
// OverlayDrawer; systems register a callback with VideoSystem::AddOverlay.
#pragma once

#include <string_view>

#include "engine/draw/draw_types.hpp"
#include "engine/world/component.hpp"

namespace Engine {

class Camera;
class Input;
class Renderer;
class Sprite;
class World;

class Overlay {
public:
    // Made by the video system for one frame's pass. `pressStart` is where the pointer went
    // down for the press that is held or ends this frame.
    Overlay(Renderer& renderer, World& world, const Camera* camera, const Input* input,
            Vec2 pressStart)
        : _renderer(renderer),
          _world(world),
          _camera(camera),
          _input(input),
          _pressStart(pressStart) {}

    Renderer& GetRenderer() const { return _renderer; }
    World& GetWorld() const { return _world; }
    // The main camera, or null when the scene has none.
    const Camera* GetCamera() const { return _camera; }
    Vec2 ScreenSize() const;

    // Text in `area` (screen pixels), wrapped at its width.
    void Label(Rect area, std::string_view utf8, float pixelSize, Color color,
               TextAlign align = TextAlign::Left);
    // The sprite stretched into `area`.
    void Picture(Rect area, const Sprite& sprite, Color tint = {});
    void Box(Rect area, Color color);
    // An invisible button over `area`: true in the frame a press that began inside it is
    // released inside it.
    bool Button(Rect area) const;

private:
    Renderer& _renderer;
    World& _world;
    const Camera* _camera;
    const Input* _input;  // null when the world has no input system
    Vec2 _pressStart;
};

// A component drawn in the overlay pass, in hierarchy order, while active and enabled.
class OverlayDrawer : public Component {
public:
    virtual void OnOverlay(Overlay& overlay) = 0;
};

}  // namespace Engine
