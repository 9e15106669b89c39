// Routes the pointer to the UI at step 3 of every frame, one world system per world. It reads
// the frame's input events in order (a press and a release in one frame still click), follows
// one pointer at a time (the mouse or the first touch; others are ignored while it is down),
// and finds targets by raycast: the last-drawn raycast-target graphic under the point, over
// root canvases in drawing order (by sorting layer, then hierarchy order).
#pragma once

#include "engine/ui/pointer_events.hpp"
#include "engine/world/weak.hpp"
#include "engine/world/world_system.hpp"

namespace Engine {

class Canvas;
class Graphic;

class EventSystem : public WorldSystem {
public:
    // Screen pixels a press must move before it becomes a drag (and no longer a click).
    int DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(int pixels) { _dragThreshold = pixels < 0 ? 0 : pixels; }

    // The topmost raycast target at a screen point, or null.
    Graphic* Raycast(World& world, Vec2 screen) const;
    // The object the pointer is over now (as of the last event), or null.
    Object* Hovered() const { return _hovered.Get(); }
    // Whether the followed pointer is down, and whether that press has become a drag.
    bool PointerDown() const { return _press.active; }
    bool Dragging() const { return _press.active && _press.dragging; }

    void OnPointer(World& world) override;

private:
    // The mouse, or one touch by id.
    struct Source {
        bool mouse = true;
        int touch = 0;
        bool operator==(const Source&) const = default;
    };
    struct Press {
        bool active = false;
        bool dragging = false;
        Source source;
        Vec2 pressPosition;
        Vec2 lastPosition;
        Weak<Object> upTarget;
        Weak<Object> clickTarget;
        Weak<Object> dragTarget;
    };

    void Down(World& world, Source source, Vec2 position);
    void Move(World& world, Source source, Vec2 position);
    void Up(World& world, Source source, Vec2 position);
    void Hover(World& world, Object* hit, const PointerEventData& data);
    PointerEventData Data(Vec2 position, Vec2 delta) const;

    int _dragThreshold = 10;
    Press _press;
    Weak<Object> _hovered;
};

}  // namespace Engine
