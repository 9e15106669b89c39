// Keeps a rectangle at a width-to-height ratio: one side follows the other, or the rectangle
// fits inside its parent or covers it (envelope), centred on the parent by its pivot.
#pragma once

#include "engine/ui/layout_controller.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/world/component.hpp"

namespace Engine {

enum class AspectMode {
    None,
    WidthControlsHeight,
    HeightControlsWidth,
    FitInParent,
    EnvelopeParent
};
NR_NAMED_ENUM_CODEC(AspectMode, "None", "WidthControlsHeight", "HeightControlsWidth", "FitInParent",
                    "EnvelopeParent");

class AspectRatioFitter : public LayoutController {
public:
    AspectMode Mode() const { return _aspectMode; }
    void SetMode(AspectMode mode);
    // Width divided by height.
    float AspectRatio() const { return _aspectRatio; }
    // Applies at once (a sprite changed); the canvas applies it again in every layout pass.
    void SetAspectRatio(float ratio);

    void LayoutSelf() override { Apply(); }
    void Fields(FieldList& fields) override;

protected:
    void OnEnable() override {
        LayoutController::OnEnable();
        Apply();
    }

private:
    void Apply();

    AspectMode _aspectMode = AspectMode::None;
    float _aspectRatio = 1;
};

}  // namespace Engine
