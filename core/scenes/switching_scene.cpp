/*
 * Ties each event to its virtual fade; a subclass overriding OnCreate must call this one.
 */
#include "core/scenes/switching_scene.hpp"

void SwitchingScene::OnCreate() {
    _subscriptions.emplace_back(EventFadeIn, Core::Bind<&SwitchingScene::OnFadeIn>(this));
    _subscriptions.emplace_back(EventFadeOut, Core::Bind<&SwitchingScene::OnFadeOut>(this));
}
