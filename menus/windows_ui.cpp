/*
 * Keeps a list of the windows announced as open and shows its object only while that list is
 * empty.
 */
#include "menus/windows_ui.hpp"

#include <algorithm>

#include "engine/world/component_registry.hpp"
#include "engine/world/object.hpp"

NR_COMPONENT(WindowsUI);

void WindowsUI::OnCreate() {
    _active = Core::Subscription(EventActive, Core::Bind<&WindowsUI::OnActive>(this));
}

void WindowsUI::Disable() {
    // Unsubscribed first, so no later announcement can show the object again.
    _active.Reset();
    _actives.clear();
    Owner().SetActive(false);
}

void WindowsUI::OnActive(Engine::Weak<Engine::Component> window, bool opened) {
    if (opened) {
        _actives.push_back(std::move(window));
    } else {
        // By identity: the window announcing its end is already gone when this runs.
        auto it = std::find_if(_actives.begin(), _actives.end(),
                               [&](const auto& w) { return w.SameTarget(window); });
        // A window opened before this control subscribed is not listed, so its end removes
        // nothing.
        if (it != _actives.end()) _actives.erase(it);
    }
    Owner().SetActive(_actives.empty());
}
