/*
 * Turns the queue of raw events into the state that a frame reads. ApplyQueued first clears what
 * belonged to the last frame, then hands the new events in order to Apply, which changes the
 * pointer, touches, keys and quit flag. Held flags last from frame to frame, while pressed and
 * released ones live until the next ApplyQueued, so it must run once a frame, before the state is
 * read.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <array>

namespace Engine {
namespace {

// The index is the value of Key, so the order must follow the enum. A name left out would shift
// those after it and still compile.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "Unknown", "Left", "Right", "Up",   "Down", "Space", "Enter", "Escape", "Backspace", "Tab",
    "A",       "B",    "C",     "D",    "E",    "F",     "G",     "H",      "I",         "J",
    "K",       "L",    "M",     "N",    "O",    "P",     "Q",     "R",      "S",         "T",
    "U",       "V",    "W",     "X",    "Y",    "Z",     "Num0",  "Num1",   "Num2",      "Num3",
    "Num4",    "Num5", "Num6",  "Num7", "Num8", "Num9",  "F1",    "F2",     "F3",        "F4",
    "F5",      "F6",   "F7",    "F8",   "F9",   "F10",   "F11",   "F12"};

}  // namespace

// Case counts: "left" gives Unknown. The search starts at 1 because entry 0 is the fallback
// anyway.
Key KeyFromName(std::string_view name) {
    for (std::size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return Key::Unknown;
}

std::string_view KeyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "Unknown";
}

void Input::ApplyQueued() {
    _pointerPressed = _pointerReleased = false;
    std::fill(std::begin(_pressed), std::end(_pressed), false);
    std::fill(std::begin(_released), std::end(_released), false);
    // Touches that ended last frame are gone; the others stand still until they move.
    std::erase_if(_touches, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    // Comes before the new events, so that Began and Moved last one frame.
    for (Touch& t : _touches) t.phase = Touch::Phase::Stationary;
    _frameEvents = std::move(_queued);
    _queued.clear();
    for (const InputEvent& e : _frameEvents) Apply(e);
}

bool Input::AnyKeyHeld() const {
    return std::find(std::begin(_held), std::end(_held), true) != std::end(_held);
}

bool Input::AnyKeyPressed() const {
    return std::find(std::begin(_pressed), std::end(_pressed), true) != std::end(_pressed);
}

// The pointer is good only until _touches next grows or shrinks.
Touch* Input::FindTouch(int id) {
    auto it =
        std::find_if(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.id == id; });
    return it == _touches.end() ? nullptr : &*it;
}

void Input::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::PointerDown:
            _pointer = e.position;
            // A second down while held is no new press.
            if (!_pointerHeld) _pointerPressed = true;
            _pointerHeld = true;
            break;
        case T::PointerMove:
            _pointer = e.position;
            break;
        case T::PointerUp:
            _pointer = e.position;
            if (_pointerHeld) _pointerReleased = true;
            _pointerHeld = false;
            break;
        case T::TouchDown:
            // The extra finger is never stored, so its later moves and lift find no touch and
            // change nothing.
            if (!_multiTouch && !FindTouch(e.touchId) &&
                std::any_of(_touches.begin(), _touches.end(),
                            [](const Touch& t) { return t.phase != Touch::Phase::Ended; }))
                break;
            if (!FindTouch(e.touchId))
                _touches.push_back({e.touchId, e.position, Touch::Phase::Began});
            // With fingers 1 and 2 down, 1 drives the pointer. When 1 lifts, 2 does not take over;
            // the next TouchDown does.
            if (!_pointerTouch) {
                _pointerTouch = e.touchId;
                _pointer = e.position;
                _pointerPressed = !_pointerHeld;
                _pointerHeld = true;
            }
            break;
        case T::TouchMove:
            if (Touch* t = FindTouch(e.touchId)) {
                t->position = e.position;
                // A touch that lands and moves within one frame still reads as Began.
                if (t->phase != Touch::Phase::Began) t->phase = Touch::Phase::Moved;
            }
            if (_pointerTouch == e.touchId) _pointer = e.position;
            break;
        case T::TouchUp:
            if (Touch* t = FindTouch(e.touchId)) {
                t->position = e.position;
                // Stays in the list for this frame, so readers can see the lift.
                t->phase = Touch::Phase::Ended;
            }
            if (_pointerTouch == e.touchId) {
                _pointerTouch.reset();
                _pointer = e.position;
                _pointerReleased = _pointerHeld;
                _pointerHeld = false;
            }
            break;
        case T::KeyDown:
            // Repeated downs of a held key give one press. A down and up in the same frame set
            // both pressed and released, with held false.
            if (!_held[Index(e.key)]) _pressed[Index(e.key)] = true;
            _held[Index(e.key)] = true;
            break;
        case T::KeyUp:
            if (_held[Index(e.key)]) _released[Index(e.key)] = true;
            _held[Index(e.key)] = false;
            break;
        case T::Quit:
            _quit = true;
            break;
    }
}

}  // namespace Engine
