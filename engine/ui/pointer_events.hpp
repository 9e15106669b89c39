// What the event system tells UI components about the pointer. A component takes part by
// deriving from the handler interfaces it needs; an event goes to the topmost raycast target
// under the pointer and bubbles up the hierarchy to the first object with an active, enabled
// component that handles it (every such component on that object gets it). Handlers run at
// step 3 of the frame and may change the scene: destruction still waits for step 7.
#pragma once

#include "engine/world/vec2.hpp"

namespace Engine {

struct PointerEventData {
    Vec2 Position;       // screen pixels, now
    Vec2 Delta;          // screen pixels moved since the previous event of this pointer
    Vec2 PressPosition;  // screen pixels where the pointer went down
    bool Dragging = false;
    int PointerId = -1;  // -1 for the mouse, else the touch id
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// Goes to the object that would take the press (found when the pointer went down), wherever
// the pointer is released.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// A release on the same handler that took the press, without a drag in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

// Enter and exit go to every handler on the objects that the pointer comes onto or leaves,
// not only the first: moving between two children of a button does not leave the button.
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};

// The first drag handler above the pressed target gets the whole gesture: told of the press at
// once, then begin, drag (one per move) and end once the pointer has moved the drag threshold.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& data) {}
    virtual void OnBeginDrag(const PointerEventData& data) {}
    virtual void OnDrag(const PointerEventData& data) = 0;
    virtual void OnEndDrag(const PointerEventData& data) {}
};

}  // namespace Engine
