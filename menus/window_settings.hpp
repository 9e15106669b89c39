// The settings window: the sound button, the language, and the places for the rate and
// feedback buttons. It hides the screen's controls while it is open.
#pragma once

#include "engine/ui/button.hpp"
#include "menus/window_base.hpp"

class WindowSettings : public WindowBase {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Engine::Weak<Engine::Button> _buttonClose;
};
