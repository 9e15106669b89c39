// The main screen's play button: it plays its press animation and, half a second later, asks
// for the car selector.
#pragma once

#include "engine/anim/animator.hpp"
#include "engine/world/component.hpp"

class ButtonPlay : public Engine::Component {
public:
    static constexpr const char* Play = "Play";
    static constexpr float Delay = 0.5f;  // seconds of scaled time from the press to the switch

    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    void OnClick();
    Engine::Routine SwitchScene();

    Engine::Weak<Engine::Animator> _animator;
};
