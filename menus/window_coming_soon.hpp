// The coming-soon window, shown after the map's last level; every close is counted. It hides
// the screen's controls and announces itself on its own channel too.
#pragma once

#include <vector>

#include "core/events/type_event.hpp"
#include "engine/ui/button.hpp"
#include "menus/window_base.hpp"

class WindowComingSoon : public WindowBase {
public:
    static inline Core::TypeEvent<bool> EventActive{"WindowComingSoon.EventActive"};

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnClickClose() override;

private:
    std::vector<Engine::Weak<Engine::Button>> _buttonsClose;
};
