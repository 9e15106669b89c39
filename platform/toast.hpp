// A short message over the screen ("Saved to your pictures!"), the desktop's counterpart of a
// device's toast: a rounded label near the bottom of the window for about two seconds of real
// time, so it shows even while the game is paused. A new message replaces the one shown.
#pragma once

#include <string>
#include <string_view>

namespace Engine {
class World;
}

namespace Platform {

class Toast {
public:
    static constexpr double Duration = 2.0;  // real seconds

    // Shows `text` in `world`'s window from the next frame on (an object kept across scenes
    // draws it, so a scene change does not cut it short).
    static void Show(Engine::World& world, std::string_view text);
    // The message shown now, empty when none is.
    static std::string Shown(const Engine::World& world);
};

}  // namespace Platform
