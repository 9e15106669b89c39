#include "level/anim_bonus.hpp"

#include <string>

#include "engine/core/component_registry.hpp"
#include "engine/ui/text.hpp"

NR_COMPONENT(AnimBonus);

void AnimBonus::SetValue(int value) {
    _value = value;
    if (auto* text = Owner().GetComponentInChildren<Engine::Text>(true))
        text->SetText("+" + std::to_string(_value));
}
