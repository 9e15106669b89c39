// The shared part of controls that react to the pointer (buttons, toggles): whether they take
// input, and the look of their target graphic when normal, pressed or not interactable.
// Pressed means the pointer went down on the control and is still over it.
#pragma once

#include <memory>

#include "engine/draw/draw_types.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/world/component.hpp"

namespace Engine {

class Graphic;

enum class Transition { None, ColorTint, SpriteSwap };
NR_NAMED_ENUM_CODEC(Transition, "None", "ColorTint", "SpriteSwap");

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
public:
    // A control that is not interactable takes no clicks and shows the disabled look.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    bool IsPressed() const { return _interactable && _pointerDown && _pointerInside; }

    // The graphic whose look changes; the graphic on the control's own object when not set.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    Transition GetTransition() const { return _transition; }
    void SetTransition(Transition transition);

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

    void Fields(FieldList& fields) override;

protected:
    void OnEnable() override { UpdateLook(); }
    void OnDisable() override;
    void UpdateLook();

private:
    bool _interactable = true;
    Weak<Graphic> _targetGraphic;
    Transition _transition = Transition::ColorTint;
    // ColorTint: multiplied into the target's colour.
    Color _normalColor{1, 1, 1, 1};
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // SpriteSwap: shown instead of the target image's sprite (null keeps the sprite).
    std::shared_ptr<const Sprite> _pressedSprite;
    std::shared_ptr<const Sprite> _disabledSprite;
    // Whatever the transition, a control that is not interactable is drawn grey.
    bool _greyWhenDisabled = true;

    bool _pointerDown = false;
    bool _pointerInside = false;
};

}  // namespace Engine
