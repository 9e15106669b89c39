/*
 * Turns the frame's input events into hover, press, click and drag calls on UI handlers. OnPointer
 * brings the layout up to date, then feeds the events in order to Down, Move and Up. _press holds
 * the one gesture being followed and the targets chosen when it began; _hovered holds the object
 * last found under the pointer. Both keep weak references, because handlers may change the scene
 * between events, and Send checks each handler again just before calling it.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

// Handler types are interfaces, so they are found by casting each component. The result is a
// separate list, so the caller does not iterate over Components() while handlers run.
template <class H>
std::vector<H*> HandlersOn(const Object& o) {
    std::vector<H*> out;
    for (const auto& c : o.Components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && c->IsActiveAndEnabled() && !c->IsDestroying())
            out.push_back(h);
    return out;
}

// The first object from `start` upwards with a live handler of type H.
template <class H>
Object* FindHandler(Object* start) {
    // The search includes the start object, so a press on a label inside a button finds the button
    // on a parent.
    for (Object* o = start; o; o = o->Parent())
        if (!HandlersOn<H>(*o).empty()) return o;
    return nullptr;
}

// Calls every handler of type H on `target` that is still live when its turn comes.
template <class H, class Call>
void Send(Object* target, Call call) {
    if (!target || !target->ActiveInHierarchy()) return;
    for (H* h : HandlersOn<H>(*target)) {
        auto* c = dynamic_cast<Component*>(h);
        if (c && c->IsActiveAndEnabled()) call(*h);
    }
}

std::vector<Object*> ChainUp(Object* o) {
    std::vector<Object*> chain;
    for (; o; o = o->Parent()) chain.push_back(o);
    return chain;
}

}  // namespace

// Visits run in drawing order and each hit overwrites the one before, so the topmost graphic
// remains at the end. Stopping at the first hit would return the bottommost. A point outside the
// mask is rejected before the graphic's own hit test.
Graphic* EventSystem::Raycast(World& world, Vec2 screen) const {
    Graphic* hit = nullptr;
    for (Canvas* canvas : Canvas::InDrawOrder(world)) {
        canvas->VisitGraphics([&](const Canvas::Visit& v) {
            if (!v.graphic->RaycastTarget()) return;
            if (v.clipped && !v.clip.Contains(screen)) return;
            if (v.graphic->HitTest(screen)) hit = v.graphic;
        });
    }
    return hit;
}

PointerEventData EventSystem::Data(Vec2 position, Vec2 delta) const {
    PointerEventData d;
    d.Position = position;
    d.Delta = delta;
    d.PressPosition = _press.active ? _press.pressPosition : position;
    d.Dragging = _press.active && _press.dragging;
    // A cleared press has the default source, the mouse, so data built between gestures carries
    // -1.
    d.PointerId = _press.source.mouse ? -1 : _press.source.touch;
    return d;
}

// Only objects outside the shared part of the two parent chains are told. Going from C in A/B/C to
// D in A/D sends exits to C and B and an enter to D, while A hears nothing because the pointer
// never left it. Both loops run from the innermost object upwards and stop at the first common
// one.
void EventSystem::Hover(World& world, Object* hit, const PointerEventData& data) {
    Object* old = _hovered.Get();
    if (old == hit) return;
    // Stored before any handler runs, so Hovered() already gives the new object inside enter and
    // exit calls.
    _hovered = hit;
    std::vector<Object*> oldChain = ChainUp(old), newChain = ChainUp(hit);
    auto inOld = [&](Object* o) {
        return std::find(oldChain.begin(), oldChain.end(), o) != oldChain.end();
    };
    auto inNew = [&](Object* o) {
        return std::find(newChain.begin(), newChain.end(), o) != newChain.end();
    };
    for (Object* o : oldChain) {
        if (inNew(o)) break;
        Send<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(data); });
    }
    for (Object* o : newChain) {
        if (inOld(o)) break;
        Send<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void EventSystem::Down(World& world, Source source, Vec2 position) {
    if (_press.active) return;  // one pointer at a time
    _press = {};
    _press.active = true;
    _press.source = source;
    _press.pressPosition = _press.lastPosition = position;
    Graphic* graphic = Raycast(world, position);
    Object* hit = graphic ? &graphic->Owner() : nullptr;
    // Built after _press is filled in, so it carries this source's id and has PressPosition equal
    // to position.
    PointerEventData data = Data(position, {});
    Hover(world, hit, data);
    // Targets are chosen before any handler runs, so a handler that changes the scene does not
    // move the gesture elsewhere.
    Object* down = FindHandler<PointerDownHandler>(hit);
    _press.upTarget = FindHandler<PointerUpHandler>(hit);
    _press.clickTarget = FindHandler<PointerClickHandler>(hit);
    _press.dragTarget = FindHandler<DragHandler>(hit);
    Send<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
    // Sent on every press that has a drag target, even if it ends as a click; OnBeginDrag follows
    // only once the threshold is reached.
    Send<DragHandler>(_press.dragTarget.Get(),
                      [&](DragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Move(World& world, Source source, Vec2 position) {
    if (_press.active && source != _press.source) return;
    if (!_press.active && !source.mouse) return;  // a touch that is not followed
    Vec2 delta = _press.active ? position - _press.lastPosition : Vec2{};
    if (_press.active) _press.lastPosition = position;
    Graphic* graphic = Raycast(world, position);
    Hover(world, graphic ? &graphic->Owner() : nullptr, Data(position, delta));
    if (!_press.active) return;

    // Read from the weak reference only after Hover, whose handlers may have changed the scene.
    Object* drag = _press.dragTarget.Get();
    if (!_press.dragging && drag) {
        float threshold = static_cast<float>(_dragThreshold);
        Vec2 moved = position - _press.pressPosition;
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64
        // = 100 and starts the drag. The distance is measured from the press position, so many
        // small moves add up.
        if (moved.Dot(moved) >= threshold * threshold) {
            _press.dragging = true;
            // Built after dragging is set, so handlers see Dragging as true in OnBeginDrag.
            PointerEventData begin = Data(position, delta);
            Send<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(begin); });
        }
    }
    // Not an else branch: the move that starts a drag also delivers its first OnDrag.
    if (_press.dragging) {
        PointerEventData data = Data(position, delta);
        Send<DragHandler>(_press.dragTarget.Get(), [&](DragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::Up(World& world, Source source, Vec2 position) {
    if (!_press.active || source != _press.source) return;
    // A release may arrive at a point no move reported. Passing it through Move first applies the
    // threshold, so a press released 30 pixels away in one step ends as a drag and not as a click.
    if (position != _press.lastPosition) Move(world, source, position);
    PointerEventData data = Data(position, {});
    Send<PointerUpHandler>(_press.upTarget.Get(),
                           [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    Graphic* graphic = Raycast(world, position);
    Object* hit = graphic ? &graphic->Owner() : nullptr;
    Object* click = _press.clickTarget.Get();
    // The release must lead up to the same click target as the press. Sliding from a button's
    // label to its background still clicks; releasing over another button does not.
    if (!_press.dragging && click && FindHandler<PointerClickHandler>(hit) == click)
        Send<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    if (_press.dragging)
        Send<DragHandler>(_press.dragTarget.Get(), [&](DragHandler& h) { h.OnEndDrag(data); });
    // Cleared after the up, click and end-drag calls, so PointerDown() is still true inside them.
    // data was built before, so the Hover below still passes the id of the lifted touch.
    _press = {};
    // A finger that lifts is over nothing; the mouse is over what is there now (the scene may
    // have changed under it).
    Hover(world, source.mouse ? hit : nullptr, data);
}

void EventSystem::OnPointer(World& world) {
    // Raycasts read the elements' screen geometry, so the layout has to be written before the
    // first event is handled.
    for (Canvas* canvas : Canvas::InDrawOrder(world)) canvas->UpdateLayout();
    InputSystem* input = world.GetSystem<InputSystem>();
    if (!input) return;
    using T = InputEvent::Type;
    for (const InputEvent& e : input->State().FrameEvents()) {
        switch (e.type) {
            case T::PointerDown:
                Down(world, {true, 0}, e.position);
                break;
            case T::PointerMove:
                Move(world, {true, 0}, e.position);
                break;
            case T::PointerUp:
                Up(world, {true, 0}, e.position);
                break;
            case T::TouchDown:
                Down(world, {false, e.touchId}, e.position);
                break;
            case T::TouchMove:
                Move(world, {false, e.touchId}, e.position);
                break;
            case T::TouchUp:
                Up(world, {false, e.touchId}, e.position);
                break;
            default:
                break;
        }
    }
}

}  // namespace Engine
