// The hint on the car selector's next button: its animation runs until the player has pressed
// the button once in the lifetime of the installation, which a key of the store remembers.
#pragma once

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component.hpp"

class NextBtnAnim : public Engine::Component {
public:
    std::string nameFirstClick = "carSceneFirstClick";

    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    void Click();

    Engine::Weak<Engine::Animator> _anim;
    Engine::Weak<Engine::Button> _button;
};
