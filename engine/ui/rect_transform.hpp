// The rectangle of a UI element, laid out inside its parent's rectangle (the canvas at the root)
// in reference units, y up: anchors pick a box of the parent (0..1), the pivot is the point of
// the element that the anchored position places, the size delta is added to the anchors' box.
// Once on an object it owns the object's local position (the pivot relative to the parent's
// pivot); moving the object (code, animation, physics) shifts the anchored position with it.
// The object's local scale and rotation apply about the pivot, to the element and its children.
#pragma once

#include <cstdint>

#include "engine/draw/draw_types.hpp"
#include "engine/world/component.hpp"

namespace Engine {

class Canvas;

// Where an element lands on screen: `rect` in pixels before rotation, turned by `degrees`
// counter-clockwise about `pivot` (0..1 within rect, 0,0 = top left), as Renderer takes them;
// `flipX` when a negative scale mirrors it left to right (a negative vertical scale moves the
// box but cannot turn the picture upside down).
struct ScreenBox {
    Rect rect;
    float degrees = 0;
    Vec2 pivot{0.5f, 0.5f};
    bool flipX = false;
};

// The smallest screen rectangle that holds the turned box.
Rect Bounds(const ScreenBox& box);
// The overlap of two rectangles (zero-sized when they do not overlap).
Rect Intersect(Rect a, Rect b);
bool Overlaps(Rect a, Rect b);

class RectTransform : public Component {
public:
    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMin(Vec2 anchor);
    void SetAnchorMax(Vec2 anchor);
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 Pivot() const;  // (0.5, 0.5) on a canvas' own rectangle
    void SetPivot(Vec2 pivot);
    // Reference units from the anchors' reference point to the pivot.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 delta);

    // The rectangle's size in reference units, before this object's own scale.
    Vec2 Size() const;
    // Sets the size by changing the size delta; the anchors stay.
    void SetSize(Vec2 size);
    // The rectangle's bottom-left corner relative to the pivot (so -pivot × size).
    Vec2 LocalMin() const;
    // The parent's rectangle size (the canvas' at the root; zero when the parent has none).
    Vec2 ParentSize() const;
    // Sets the anchored position that puts the pivot at `point` of the parent's space
    // (reference units from the parent's pivot), whatever the anchors.
    void PlacePivotAt(Vec2 point);

    // The outermost canvas on this object or above it; null outside any canvas.
    Canvas* GetCanvas() const;

    // Screen placement, with the scale and rotation of this object and its ancestors.
    ScreenBox ScreenGeometry() const;
    Rect ScreenRect() const { return ScreenGeometry().rect; }
    bool ContainsScreenPoint(Vec2 screen) const;
    // Between screen pixels and this element's space (reference units from its pivot, y up).
    Vec2 ScreenToLocal(Vec2 screen) const;
    Vec2 LocalToScreen(Vec2 local) const;
    // Between this element's space and its canvas' space (reference units from the canvas
    // centre, y up).
    Vec2 ToCanvas(Vec2 local) const;
    Vec2 FromCanvas(Vec2 canvasPoint) const;

    // Writes the object's local position from the layout, first taking in any move made to the
    // object since the last write. The canvas runs it over its tree before routing pointer
    // events and before drawing; the setters run it on their subtree at once.
    void Sync() const;

    void Fields(FieldList& fields) override;

    // Marks every cached rectangle stale; layout-changing calls (setters, canvases and
    // rectangles coming and going) make it, so code outside the UI never needs to.
    static void InvalidateLayout();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override { InvalidateLayout(); }
    void OnDestroy() override { InvalidateLayout(); }

private:
    // What the layout of this element depends on, computed once and reused while the layout
    // version, the object's transform version and the screen stay as they were.
    struct Cache {
        std::uint64_t layoutVersion = 0;
        std::uint64_t transformVersion = 0;
        Vec2 screen;
        Canvas* canvas = nullptr;        // the outermost canvas above or on the object
        Canvas* parentCanvas = nullptr;  // the parent's canvas when the parent is its root
        const RectTransform* parentRect = nullptr;
        bool canvasRoot = false;  // this is a root canvas' own rectangle
        Vec2 size;
        std::uint64_t serial = 0;  // grows with every recomputation and every move of its own
    };
    const Cache& Cached() const;
    bool IsCanvasRoot() const { return Cached().canvasRoot; }
    // The parent's rectangle in the parent's own space: bottom-left corner and size.
    void ParentRect(Vec2& min, Vec2& size) const;
    Vec2 AnchorReference() const;  // in the parent's space
    void SyncChain() const;        // this element and its ancestors, top down
    void SyncSubtree() const;      // this element and its descendants
    void Absorb() const;
    void Changed();
    ScreenBox GeometryUnsynced() const;
    Vec2 ToCanvasUnsynced(Vec2 local) const;
    Vec2 FromCanvasUnsynced(Vec2 canvasPoint) const;

    Vec2 _anchorMin{0.5f, 0.5f};  // 0..1 of the parent's rectangle
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};         // 0..1 of this rectangle
    mutable Vec2 _anchoredPosition;  // reference units
    Vec2 _sizeDelta{100, 100};       // reference units
    mutable Vec2 _written;           // the local position last written to the object
    mutable bool _hasWritten = false;
    mutable std::uint64_t _syncedSerial = 0;  // the cache serial of the last write
    mutable Cache _cache;
};

}  // namespace Engine
