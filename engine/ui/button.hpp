// A control that calls its click handlers when it is pressed and released without a drag,
// while it is interactable. Handlers named with an owner go when the owner is destroyed.
#pragma once

#include "engine/ui/listeners.hpp"
#include "engine/ui/selectable.hpp"

namespace Engine {

class Button : public Selectable, public PointerClickHandler {
public:
    // button->OnClick().AddListener(this, [this] { Play(); });
    Listeners<>& OnClick() { return _onClick; }
    // Clicks as the pointer would (nothing when not interactable or not active).
    void Click();

    void OnPointerClick(const PointerEventData& data) override;

private:
    Listeners<> _onClick;
};

}  // namespace Engine
