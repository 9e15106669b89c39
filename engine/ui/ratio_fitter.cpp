/*
 * Derives a rectangle's size from its ratio and either one of its own sides or its parent. The
 * setters, enabling and the layout pass share Apply.
 */
#include "engine/ui/ratio_fitter.hpp"

#include "engine/ui/rect_transform.hpp"
#include "engine/world/component_registry.hpp"

namespace Engine {

NR_COMPONENT(AspectRatioFitter);

void AspectRatioFitter::Fields(FieldList& f) {
    f("_aspectMode", _aspectMode)("_aspectRatio", _aspectRatio);
}

void AspectRatioFitter::SetMode(AspectMode mode) {
    _aspectMode = mode;
    Apply();
}

void AspectRatioFitter::SetAspectRatio(float ratio) {
    _aspectRatio = ratio;
    Apply();
}

void AspectRatioFitter::Apply() {
    RectTransform* r = Owner().GetComponent<RectTransform>();
    // Written as a negation so that NaN is rejected too.
    if (!r || !(_aspectRatio > 0)) return;
    Vec2 size = r->Size();
    switch (_aspectMode) {
        case AspectMode::None:
            return;
        case AspectMode::WidthControlsHeight:
            r->SetSize({size.x, size.x / _aspectRatio});
            return;
        case AspectMode::HeightControlsWidth:
            r->SetSize({size.y * _aspectRatio, size.y});
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            Vec2 parent = r->ParentSize();
            Vec2 want{parent.x, parent.x / _aspectRatio};
            bool fit = _aspectMode == AspectMode::FitInParent;
            // For a 200 x 100 parent and ratio 1, the width gives 200 x 200: fit falls back to 100
            // x 100, envelope keeps it.
            if (fit ? want.y > parent.y : want.y < parent.y)
                want = {parent.y * _aspectRatio, parent.y};
            r->SetAnchors({0, 0}, {1, 1});
            r->SetAnchoredPosition({0, 0});
            // Stretched anchors already contribute the parent's size, so the delta is only the
            // difference.
            r->SetSizeDelta(want - parent);
            return;
        }
    }
}

}  // namespace Engine
