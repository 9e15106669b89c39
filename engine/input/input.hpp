// Input state for one frame: mouse and touch as one pointer, the touches themselves, keys held
// and keys pressed this frame. Events come from the window (SDL) or from a replayed script and
// are queued; the input system applies them at step 1 of the frame, so every component of a
// frame sees the same state.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world/vec2.hpp"
#include "engine/world/world_system.hpp"

namespace Engine {

enum class Key {
    Unknown = 0,
    Left,
    Right,
    Up,
    Down,
    Space,
    Enter,
    Escape,
    Backspace,
    Tab,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// "Left", "Space", "A", "Num1", "F5"...; Unknown for a name that is none of them.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

struct InputEvent {
    enum class Type {
        PointerDown,
        PointerMove,
        PointerUp,
        TouchDown,
        TouchMove,
        TouchUp,
        KeyDown,
        KeyUp,
        Quit
    };
    Type type = Type::PointerMove;
    Vec2 position;    // screen pixels, origin at the top left
    int touchId = 0;  // for touch events
    Key key = Key::Unknown;
};

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int id = 0;
    Vec2 position;  // screen pixels
    Phase phase = Phase::Began;
};

class Input {
public:
    // The pointer: the mouse, or the first touch while one is down.
    Vec2 PointerPosition() const { return _pointer; }
    bool PointerHeld() const { return _pointerHeld; }
    bool PointerPressed() const { return _pointerPressed; }    // went down this frame
    bool PointerReleased() const { return _pointerReleased; }  // went up this frame
    const std::vector<Touch>& Touches() const { return _touches; }

    bool KeyHeld(Key key) const { return _held[Index(key)]; }
    bool KeyPressed(Key key) const { return _pressed[Index(key)]; }
    bool KeyReleased(Key key) const { return _released[Index(key)]; }
    // Whether some key is held, or went down this frame: a cheap test before asking per key.
    bool AnyKeyHeld() const;
    bool AnyKeyPressed() const;
    bool QuitRequested() const { return _quit; }

    // The events applied this frame, in order (the UI routes pointer events from these).
    const std::vector<InputEvent>& FrameEvents() const { return _frameEvents; }

    // Queued events take effect at the next ApplyQueued (step 1 of the next frame).
    void Queue(const InputEvent& event) { _queued.push_back(event); }
    // Clears the this-frame flags and applies every queued event in order.
    void ApplyQueued();

    // With multi-touch off (the game's choice) only the first finger down is tracked; others
    // are ignored until it lifts.
    void SetMultiTouch(bool on) { _multiTouch = on; }
    bool MultiTouch() const { return _multiTouch; }

    // Screen size in pixels, as the drawing layer reports it.
    Vec2 ScreenSize() const { return _screenSize; }
    void SetScreenSize(Vec2 size) { _screenSize = size; }

private:
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    void Apply(const InputEvent& e);
    Touch* FindTouch(int id);

    Vec2 _pointer;
    bool _pointerHeld = false;
    bool _pointerPressed = false;
    bool _pointerReleased = false;
    std::optional<int> _pointerTouch;  // the touch that drives the pointer
    std::vector<Touch> _touches;
    bool _held[static_cast<std::size_t>(Key::Count)] = {};
    bool _pressed[static_cast<std::size_t>(Key::Count)] = {};
    bool _released[static_cast<std::size_t>(Key::Count)] = {};
    bool _quit = false;
    bool _multiTouch = true;
    std::vector<InputEvent> _queued;
    std::vector<InputEvent> _frameEvents;
    Vec2 _screenSize{1280, 720};
};

// Applies the queued input at step 1 of every frame. World::GetSystem<InputSystem>()->State().
class InputSystem : public WorldSystem {
public:
    Input& State() { return _input; }
    void OnInput(World&) override { _input.ApplyQueued(); }

private:
    Input _input;
};

}  // namespace Engine
