/*
 * Turns a click on the object's button into a request to the scene switcher.
 */
#include "core/scenes/button_switch_scene.hpp"

#include <string>

#include "core/scenes/switcher_scene.hpp"
#include "engine/data/fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(ButtonSwitchScene);

void ButtonSwitchScene::Fields(Engine::FieldList& f) {
    f("_previous", _previous)("_scene", _scene);
}

void ButtonSwitchScene::OnStart() {
    // Without a Button on the same object nothing is connected.
    if (auto* button = GetComponent<Engine::Button>())
        button->OnClick().AddListener(this, [this] { OnClick(); });
}

void ButtonSwitchScene::OnClick() {
    // When _previous is set it wins, and _scene is ignored.
    if (_previous)
        SwitcherScene::EventSwitchPrevious.Register();
    else
        SwitcherScene::EventSwitch.Register(std::string(SceneName(_scene)));
}
