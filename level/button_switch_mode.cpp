/*
 * Forwards clicks of the Button on the same object to Level::EventSwitchMode, with the mode read
 * from this component's fields.
 */
#include "level/button_switch_mode.hpp"

#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(ButtonSwitchMode);

void ButtonSwitchMode::Fields(Engine::FieldList& f) {
    f("_mode", _mode);
}

void ButtonSwitchMode::OnCreate() {
    auto* button = GetComponent<Engine::Button>();
    // Without a Button the component stays in place, but nothing calls OnClick.
    if (!button) {
        Engine::Log::Warning("ButtonSwitchMode on '" + Owner().Name() +
                             "' has no Button to listen to");
        return;
    }
    button->OnClick().AddListener(this, [this] { OnClick(); });
}

void ButtonSwitchMode::OnClick() {
    Level::EventSwitchMode.Register(_mode);
}
