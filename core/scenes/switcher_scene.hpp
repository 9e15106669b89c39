// The one switcher of scenes: a request names the next scene (or asks for the previous one), the
// curtain fades out and calls back, the scene loads in the background, and the curtain fades
// in. The first switcher made lives for the whole run; any later one removes itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/events/subscription.hpp"
#include "core/events/type_event.hpp"
#include "engine/world/component.hpp"

namespace Engine {
struct SceneLoad;
}

class SwitcherScene : public Engine::Component {
public:
    static inline Core::TypeEvent<std::string> EventSwitch{"SwitcherScene.EventSwitch"};
    static inline Core::TypeEvent<> EventSwitchPrevious{"SwitcherScene.EventSwitchPrevious"};

    const std::string& Current() const { return _current; }
    const std::string& Previous() const { return _previous; }
    static bool Exists() { return _isExists; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnSwitch(std::string next);
    void OnSwitchPrevious() { OnSwitch(_previous); }
    // The curtain has covered the screen: load `_current` and fade in when it is there.
    void Switch();
    Engine::Routine WaitForLoad(std::shared_ptr<const Engine::SceneLoad> load);

    static inline bool _isExists = false;
    bool _owner = false;  // this is the switcher in charge
    std::string _current;
    std::string _previous;
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
