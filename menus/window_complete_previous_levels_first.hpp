// The window a locked level's button makes: the levels before it come first. It hides the
// screen's controls and announces itself on its own channel too.
#pragma once

#include <vector>

#include "core/events/type_event.hpp"
#include "engine/ui/button.hpp"
#include "menus/window_base.hpp"

class WindowCompletePreviousLevelsFirst : public WindowBase {
public:
    static inline Core::TypeEvent<bool> EventActive{
        "WindowCompletePreviousLevelsFirst.EventActive"};

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<Engine::Weak<Engine::Button>> _buttonsClose;
};
