/*
 * Hooks the click of the button on its own object and copies the template once per press; without
 * a button there, it does nothing.
 */
#include "menus/button_instantiate.hpp"

#include "engine/data/fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(ButtonInstantiate);

void ButtonInstantiate::Fields(Engine::FieldList& f) {
    f("_prefab", _prefab);
}

void ButtonInstantiate::OnCreate() {
    if (auto* button = GetComponent<Engine::Button>())
        button->OnClick().AddListener(this, [this] { OnClick(); });
}

void ButtonInstantiate::OnClick() {
    _prefab.Instantiate(GetWorld(), nullptr);
}
