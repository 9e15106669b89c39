// Buttons of the settings window that reach outside the game: sharing it with a friend, and
// writing to its makers.
#pragma once

#include "engine/world/component.hpp"

class ButtonShare : public Engine::Component {
public:
    void OnClick();

protected:
    void OnCreate() override;
};

class ButtonMail : public Engine::Component {
public:
    void OnClick();

protected:
    void OnCreate() override;
};
