/*
 * Turns pointer events and the interactable flag into one look for a target graphic. The handlers
 * only update two flags, down and inside, and then call UpdateLook, which works out the whole look
 * afresh from the current state. Any new setter that affects the look has to call it as well.
 */
#include "engine/ui/selectable.hpp"

#include "engine/data/fields.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_image.hpp"

namespace Engine {

void Selectable::Fields(FieldList& f) {
    f("_interactable", _interactable)("_targetGraphic", _targetGraphic)("_transition", _transition);
    f("_normalColor", _normalColor)("_pressedColor", _pressedColor)("_disabledColor",
                                                                    _disabledColor);
    f("_pressedSprite", _pressedSprite)("_disabledSprite", _disabledSprite);
    f("_greyWhenDisabled", _greyWhenDisabled);
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = _targetGraphic.Get()) return g;
    return Owner().GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic gets its plain look back first, since UpdateLook reaches only the current
    // target.
    if (Graphic* old = TargetGraphic(); old && old != graphic) {
        old->SetStateLook({}, false);
        if (auto* image = dynamic_cast<UiImage*>(old)) image->SetOverrideSprite(nullptr);
    }
    _targetGraphic = graphic;
    UpdateLook();
}

void Selectable::SetInteractable(bool interactable) {
    // The pointer flags are kept, so a control made interactable again while still held shows as
    // pressed.
    _interactable = interactable;
    UpdateLook();
}

void Selectable::SetTransition(Transition transition) {
    _transition = transition;
    UpdateLook();
}

void Selectable::UpdateLook() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    bool disabled = !_interactable;
    bool pressed = IsPressed();
    bool grey = disabled && _greyWhenDisabled;
    Color tint{};
    // Stays null in the normal state, which clears the override and brings back the image's own
    // sprite.
    std::shared_ptr<const Sprite> swap;
    if (_transition == Transition::ColorTint)
        tint = disabled ? _disabledColor : pressed ? _pressedColor : _normalColor;
    else if (_transition == Transition::SpriteSwap)
        swap = disabled ? _disabledSprite : pressed ? _pressedSprite : nullptr;
    g->SetStateLook(tint, grey);
    if (auto* image = dynamic_cast<UiImage*>(g); image && _transition == Transition::SpriteSwap)
        image->SetOverrideSprite(swap);
}

void Selectable::OnDisable() {
    _pointerDown = _pointerInside = false;
    UpdateLook();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    _pointerDown = true;
    _pointerInside = true;  // the press landed on it
    UpdateLook();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    _pointerDown = false;
    UpdateLook();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    _pointerInside = true;
    UpdateLook();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    // _pointerDown stays set, so sliding back onto the control before release presses it again.
    _pointerInside = false;
    UpdateLook();
}

}  // namespace Engine
