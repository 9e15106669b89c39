/*
 * Joins the button on the same object to the rate controller: OnCreate registers the listener, and
 * a press calls RateController::Rate().
 */
#include "social/button_rate.hpp"

#include "engine/ui/button.hpp"
#include "engine/world/component_registry.hpp"
#include "social/rate_controller.hpp"

namespace Rate {

NR_COMPONENT_NAMED(ButtonRate, "ButtonRate");

void ButtonRate::OnCreate() {
    if (auto* button = GetComponent<Engine::Button>())
        button->OnClick().AddListener(this, [this] { OnClick(); });
}

void ButtonRate::OnClick() {
    RateController::Rate();
}

}  // namespace Rate
