/*
 * Sends pointer clicks and clicks made from code through one check, so neither reaches the
 * handlers while the button is not interactable or not active.
 */
#include "engine/ui/button.hpp"

#include "engine/world/component_registry.hpp"

namespace Engine {

NR_COMPONENT(Button);

void Button::Click() {
    if (!Interactable() || !IsActiveAndEnabled()) return;
    _onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

}  // namespace Engine
