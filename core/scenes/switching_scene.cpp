#include "core/scenes/switching_scene.hpp"

void SwitchingScene::OnCreate() {
    EventFadeIn.Subscribe(Core::Bind<&SwitchingScene::OnFadeIn>(this));
    EventFadeOut.Subscribe(Core::Bind<&SwitchingScene::OnFadeOut>(this));
}

void SwitchingScene::OnDestroy() {
    EventFadeIn.Unsubscribe(Core::Bind<&SwitchingScene::OnFadeIn>(this));
    EventFadeOut.Unsubscribe(Core::Bind<&SwitchingScene::OnFadeOut>(this));
}
