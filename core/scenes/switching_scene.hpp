// The base of every curtain and animated canvas of a scene change: it fades out when the switcher
// asks (and the one curtain calls back to let the switch go on), and fades in once the new
// scene has loaded.
#pragma once

#include <functional>
#include <vector>

#include "core/events/subscription.hpp"
#include "core/events/type_event.hpp"
#include "engine/world/component.hpp"

class SwitchingScene : public Engine::Component {
public:
    // The new scene has loaded: fade in.
    static inline Core::TypeEvent<> EventFadeIn{"SwitchingScene.EventFadeIn"};
    // Fade out, then (the curtain only) run the operation that loads the next scene.
    static inline Core::TypeEvent<std::function<void()>> EventFadeOut{
        "SwitchingScene.EventFadeOut"};

    virtual void FadeIn() = 0;
    virtual void FadeOut(std::function<void()> onSwitch) = 0;

protected:
    void OnCreate() override;

private:
    void OnFadeIn() { FadeIn(); }
    void OnFadeOut(std::function<void()> onSwitch) { FadeOut(std::move(onSwitch)); }
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
