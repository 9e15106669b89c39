// The root of a UI: a screen-sized rectangle that scales with the screen height, so that its
// elements, laid out in reference units, keep their proportions on every screen (scale factor =
// screen height / reference height; the width in reference units follows the aspect ratio).
// A canvas is drawn in the Effects layer by default, after the scene's sprites; it draws the
// graphics of its subtree in hierarchy order. A canvas inside another canvas is part of the
// outer one. The canvas object's own transform is not used: the canvas is the screen.
#pragma once

#include <functional>
#include <vector>

#include "engine/draw/drawable.hpp"

namespace Engine {

class Graphic;
class InputSystem;
class World;

class Canvas : public Drawable {
public:
    Canvas() { _layer = SortingLayer::Effects; }

    // Reference resolution in reference units; only its height sets the scale.
    Vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vec2 resolution);
    // Screen pixels per reference unit.
    float ScaleFactor() const;
    // The screen in pixels: the input state's screen size when the world has an input system,
    // else the last size a renderer reported, else the reference resolution.
    Vec2 ScreenSize() const;
    // The canvas rectangle in reference units: (screen width / scale factor, reference height).
    Vec2 ReferenceSize() const;

    // Canvas space: reference units from the screen centre, y up.
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    Vec2 ScreenToCanvas(Vec2 screen) const;

    // False for a canvas inside another one (the outer canvas draws and routes its subtree).
    bool IsRoot() const;
    // The world's enabled root canvases on active objects, in drawing order: by sorting
    // layer, then in hierarchy order.
    static std::vector<Canvas*> InDrawOrder(const World& world);

    // Runs the layout controllers (fitters, layout groups) and writes every element's position.
    void UpdateLayout();

    // Every enabled graphic on an active object of the subtree, in drawing order, with the
    // intersection of the masks above it.
    struct Visit {
        Graphic* graphic;
        bool clipped;  // whether a mask lies above it
        Rect clip;     // when clipped: the screen pixels it may cover
    };
    void VisitGraphics(const std::function<void(const Visit&)>& visitor) const;

    void Draw(Renderer& renderer, const Camera* camera) override;
    void Fields(FieldList& fields) override;

protected:
    // Gives the canvas object its RectTransform when it has none, so that code can read the
    // canvas rectangle like any other.
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Vec2 _referenceResolution{1920, 1080};
    Vec2 _rendererSize;                     // zero until the first draw
    mutable InputSystem* _input = nullptr;  // the world's, once found (systems stay)
};

}  // namespace Engine
