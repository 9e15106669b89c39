/*
 * Keeps an on/off value and the enabled state of its graphic in step, flipping on clicks while the
 * control is interactable and active.
 */
#include "engine/ui/toggle.hpp"

#include "engine/data/fields.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/world/component_registry.hpp"

namespace Engine {

NR_COMPONENT(Toggle);

void Toggle::Fields(FieldList& f) {
    Selectable::Fields(f);
    f("_isOn", _isOn)("_graphic", _graphic);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = _graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::SetOnGraphic(Graphic* graphic) {
    _graphic = graphic;
    ShowGraphic();
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == _isOn) return;
    // Value and graphic change before the handlers run, so a handler that reads IsOn sees the new
    // value.
    SetIsOnWithoutNotify(on);
    _onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!Interactable() || !IsActiveAndEnabled()) return;
    SetIsOn(!_isOn);
}

}  // namespace Engine
