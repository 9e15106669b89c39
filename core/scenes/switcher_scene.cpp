#include "core/scenes/switcher_scene.hpp"

#include "core/scenes/switching_scene.hpp"
#include "engine/scene/scene_system.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(SwitcherScene);

void SwitcherScene::OnCreate() {
    if (_isExists) {
        GetWorld().Destroy(&Owner());
        return;
    }
    _isExists = _owner = true;
    GetWorld().KeepAcrossScenes(&Owner());
    _subscriptions.emplace_back(EventSwitch, Core::Bind<&SwitcherScene::OnSwitch>(this));
    _subscriptions.emplace_back(EventSwitchPrevious,
                                Core::Bind<&SwitcherScene::OnSwitchPrevious>(this));
    auto* scenes = GetWorld().GetSystem<Engine::SceneSystem>();
    _current = _previous = scenes ? scenes->ActiveScene() : std::string();
}

void SwitcherScene::OnDestroy() {
    if (!_owner) return;
    _isExists =
        false;  // only when the world itself goes (tests), since this object survives scenes
}

void SwitcherScene::OnSwitch(std::string next) {
    _previous = _current;
    _current = std::move(next);
    // The callback may outlive this switcher in the queue; a weak reference drops it then.
    Engine::Weak<SwitcherScene> self = this;
    SwitchingScene::EventFadeOut.Register([self] {
        if (SwitcherScene* s = self.Get()) s->Switch();
    });
}

void SwitcherScene::Switch() {
    auto* scenes = GetWorld().GetSystem<Engine::SceneSystem>();
    if (!scenes) return;
    StartRoutine(WaitForLoad(scenes->LoadAsync(_current)));
}

Engine::Routine SwitcherScene::WaitForLoad(std::shared_ptr<const Engine::SceneLoad> load) {
    while (!load->done) co_await Engine::NextFrame{};
    // A failed load leaves the old scene on screen; the curtain still opens again.
    SwitchingScene::EventFadeIn.Register();
}
