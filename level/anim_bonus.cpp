#include "level/anim_bonus.hpp"

#include <string>
#include <utility>

#include "engine/core/component_registry.hpp"
#include "engine/ui/text.hpp"

NR_COMPONENT(AnimBonus);

void AnimBonus::SetValue(int value) {
    _value = value;
    if (auto* text = Owner().GetComponentInChildren<Engine::Text>(true)) {
        std::string shown(1, '+');
        shown += std::to_string(_value);
        text->SetText(std::move(shown));
    }
}
