// The window registry: a control (or group of controls) that hides while any window announced
// on `EventActive` is open, and comes back when the last one it heard of has closed.
#pragma once

#include <vector>

#include "core/events/subscription.hpp"
#include "core/events/type_event.hpp"
#include "engine/world/component.hpp"

class WindowsUI : public Engine::Component {
public:
    // (the window, opened): every window that hides the screen's controls announces itself
    // here when it is created and again when it is destroyed.
    static inline Core::TypeEvent<Engine::Weak<Engine::Component>, bool> EventActive{
        "WindowsUI.EventActive"};

    // Leaves the registry for good and hides the object, whatever windows come and go later.
    void Disable();

    // The windows this control knows to be open (one it was created after is not among them).
    std::size_t ActiveCount() const { return _actives.size(); }

protected:
    void OnCreate() override;

private:
    void OnActive(Engine::Weak<Engine::Component> window, bool opened);

    std::vector<Engine::Weak<Engine::Component>> _actives;
    Core::Subscription _active;
};
