// The orthographic camera: it looks at its object's world position and shows
// 2 x OrthographicSize world units from the bottom to the top of the screen, whatever the
// screen's pixel size; the width follows the screen's aspect. World y goes up, screen y down.
#pragma once

#include "engine/draw/draw_types.hpp"
#include "engine/world/component.hpp"

namespace Engine {

class InputSystem;

class Camera : public Component {
public:
    // The first active and enabled camera, depth-first through the roots of World::Current()
    // (or of `world`); null when there is none.
    static Camera* Main();
    static Camera* Main(const World& world);

    // Half the height of the view, world units (usually 5).
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float halfHeight) { _orthographicSize = halfHeight; }
    // The colour the screen is cleared to while this is the main camera.
    Color Background() const { return _background; }
    void SetBackground(Color color) { _background = color; }

    // Pixels, as the input state has them (the video system keeps them current).
    Vec2 ScreenSize() const;
    float PixelsPerUnit() const { return PixelsPerUnit(ScreenSize()); }
    float PixelsPerUnit(Vec2 screenSize) const;
    // World units to screen pixels and back.
    Vec2 WorldToScreen(Vec2 world) const { return WorldToScreen(world, ScreenSize()); }
    Vec2 ScreenToWorld(Vec2 screen) const { return ScreenToWorld(screen, ScreenSize()); }
    Vec2 WorldToScreen(Vec2 world, Vec2 screenSize) const;
    Vec2 ScreenToWorld(Vec2 screen, Vec2 screenSize) const;

    void Fields(FieldList& f) override;

private:
    float _orthographicSize = 5;
    Color _background{0.45f, 0.72f, 0.95f, 1};
    mutable InputSystem* _input = nullptr;  // found on first use; systems live as long as the world
};

}  // namespace Engine
