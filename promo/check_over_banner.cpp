#include "promo/check_over_banner.hpp"

#include "engine/ui/rect_transform.hpp"

namespace MoreGames {

bool CheckOverBanner::Overlaps(const Engine::RectTransform& windowSize,
                               const Engine::RectTransform& banner) {
    // Screen pixels run downwards: "above" is a smaller y.
    const Engine::Rect window = Engine::Bounds(windowSize.ScreenGeometry());
    const Engine::Rect place = Engine::Bounds(banner.ScreenGeometry());
    return window.y < place.y + place.h;
}

}  // namespace MoreGames
