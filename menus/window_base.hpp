// What every window of the menus shares: it is copied from a template at the scene's root, its
// close buttons play the "Hide" animation, and the end of that animation (`OnHided`) destroys
// it. Each window announces itself on the channels its screen listens to when it is created and
// again when it is destroyed.
#pragma once

#include "engine/world/component.hpp"

namespace Engine {
class Button;
}

class WindowBase : public Engine::Component {
public:
    static constexpr const char* Hide = "Hide";

    // Starts the closing animation. A window without an animator goes at once.
    void Close();
    // Called by the end of the closing animation.
    void OnHided();

protected:
    // Clicking `button` closes the window (a null button is skipped).
    void BindClose(Engine::Button* button);
    // (this window, opened) on the window registry, which hides the screen's controls.
    void AnnounceOnRegistry(bool opened);
    // Runs when a close button is clicked, before the animation starts.
    virtual void OnClickClose() { Close(); }
};
