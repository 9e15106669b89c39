/*
 * A press starts a routine that sets the animation trigger, waits and then asks for the next
 * scene.
 */
#include "menus/button_play.hpp"

#include <string>

#include "core/scenes/switcher_scene.hpp"
#include "core/scenes/type_scene.hpp"
#include "engine/data/fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(ButtonPlay);

void ButtonPlay::Fields(Engine::FieldList& f) {
    f("_animator", _animator);
}

void ButtonPlay::OnStart() {
    if (auto* button = GetComponent<Engine::Button>())
        button->OnClick().AddListener(this, [this] { OnClick(); });
}

void ButtonPlay::OnClick() {
    // Every press has its own routine and its own request.
    StartRoutine(SwitchScene());
}

Engine::Routine ButtonPlay::SwitchScene() {
    // Without an animator the wait and the switch still take place, so the button works the same,
    // only without its animation.
    if (auto* animator = _animator.Get()) animator->SetTrigger(Play);
    co_await Engine::WaitSeconds{Delay};
    SwitcherScene::EventSwitch.Register(std::string(SceneName(TypeScene::Cars)));
}
