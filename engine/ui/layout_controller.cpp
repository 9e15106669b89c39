/*
 * Keeps one shared list of enabled controllers, in enabling order, for canvases to walk; joining
 * or leaving it also marks cached rectangles stale, so layouts are computed afresh.
 */
#include "engine/ui/layout_controller.hpp"

#include <algorithm>

#include "engine/ui/rect_transform.hpp"

namespace Engine {
namespace {
std::vector<LayoutController*>& List() {
    static std::vector<LayoutController*> list;
    return list;
}
}  // namespace

const std::vector<LayoutController*>& LayoutController::Enabled() {
    return List();
}

void LayoutController::OnEnable() {
    List().push_back(this);
    RectTransform::InvalidateLayout();
}

void LayoutController::OnDisable() {
    std::erase(List(), this);
    RectTransform::InvalidateLayout();
}

}  // namespace Engine
