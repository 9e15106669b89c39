// For windows that need to know whether they reach up into the promo banner's place at the top
// of the screen (to move a close button down, say): a window that can tell gives its rectangle
// through IOverBanner, and CheckOverBanner compares it with the banner's.
#pragma once

namespace Engine {
class RectTransform;
}  // namespace Engine

namespace MoreGames {

class IOverBanner {
public:
    virtual ~IOverBanner() = default;
    // The rectangle that may reach the banner; null when the window has none.
    virtual Engine::RectTransform* GetSize() = 0;
};

class CheckOverBanner {
public:
    // True when the window's top edge lies above the banner's bottom edge on screen, wherever
    // the two sit across the screen. Turned or scaled rectangles count by their bounds.
    static bool Overlaps(const Engine::RectTransform& windowSize,
                         const Engine::RectTransform& banner);
};

}  // namespace MoreGames
