// A key that stands for an on-screen button, for players at a keyboard: a pressed key clicks the
// button, a held key holds it down (a drive button) for as long as it is held. It acts only
// where a finger could press the button: the button shown and not covered by a window. When
// several buttons answer the same key (a window's close button over the screen's back button),
// the newest one that can be pressed takes it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/input/input.hpp"
#include "engine/world/component.hpp"

namespace Core {

class ButtonKey : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;
    void SetKey(Engine::Key key, bool hold);

    Engine::Key Key() const { return _keyCode; }
    bool Hold() const { return _hold; }
    // Shown, enabled and the topmost thing a finger would meet at the button's centre.
    bool CanBePressed() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct ButtonKeys;
    // The key was held in the frame before this one, or went down then.
    void OnKey();
    void Release();
    void Join();
    void Leave();

    std::string _key;    // the key's name: "Left", "Space", "Escape"...
    bool _hold = false;  // held keys hold the button; otherwise a press clicks it
    Engine::Key _keyCode = Engine::Key::Unknown;
    bool _joined = false;
    bool _holding = false;
    std::int64_t _heldFrame = -1;  // the frame whose delivery last said the key was held
};

}  // namespace Core
