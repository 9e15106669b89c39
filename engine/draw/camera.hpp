// The orthographic camera: it looks at its object's world position and shows
// 2 x OrthographicSize world units from the bottom to the top of the screen, whatever the
// screen's pixel size; the width follows the screen's aspect. World y goes up, screen y down.
// Given an area to fit, it frames that area instead, on a screen of any shape (see SetFitArea).
#pragma once

#include "engine/draw/draw_types.hpp"
#include "engine/draw/world_box.hpp"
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
    // Framing. With a non-empty area the camera scales the world so that the area fits into
    // the screen less the insets, puts it where `align` says in the room that is left over
    // (0..1 on each axis; (0.5, 0): centred, on the lower inset), and shows more world around
    // it along the other axis; its object's position and the orthographic size then play no
    // part. Insets are canvas reference units (a screen kFitReferenceHeight high), so the
    // strips they keep free follow controls that scale with the screen height.
    static constexpr float kFitReferenceHeight = 1080;
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
        void Fields(FieldList& f) { f("left", left)("top", top)("right", right)("bottom", bottom); }
    };
    const WorldBox& FitArea() const { return _fitArea; }
    void SetFitArea(const WorldBox& area) { _fitArea = area; }
    const Insets& FitInsets() const { return _fitInsets; }
    void SetFitInsets(const Insets& insets) { _fitInsets = insets; }
    void SetFitAlign(Vec2 align) { _fitAlign = align; }
    // The world point at the screen's centre.
    Vec2 Center(Vec2 screenSize) const;
    // The world box the screen shows.
    WorldBox View() const { return View(ScreenSize()); }
    WorldBox View(Vec2 screenSize) const;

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
    struct Framing {
        Vec2 center;
        float pixelsPerUnit;
    };
    Framing Frame(Vec2 screenSize) const;

    float _orthographicSize = 5;
    WorldBox _fitArea;  // empty: no framing
    Insets _fitInsets;
    Vec2 _fitAlign{0.5f, 0.5f};
    Color _background{0.45f, 0.72f, 0.95f, 1};
    mutable InputSystem* _input = nullptr;  // found on first use; systems live as long as the world
};

}  // namespace Engine
