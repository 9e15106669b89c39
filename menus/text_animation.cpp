/*
 * Each SetNext call, which an animation can make, advances the index and puts that state in the
 * text.
 */
#include "menus/text_animation.hpp"

#include "engine/anim/animator.hpp"
#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(TextAnimation);
NR_ANIMATION_CALLBACK(TextAnimation, SetNext);

void TextAnimation::Fields(Engine::FieldList& f) {
    f("_states", _states)("_targetText", _targetText);
}

void TextAnimation::OnCreate() {
    if (!_targetText) _targetText = GetComponent<Engine::Text>();
}

void TextAnimation::SetNext() {
    ++CurentIndex;
    // With three states, index 2 becomes 3 and wraps to 0. An empty list keeps 0 and leaves the
    // text alone.
    if (CurentIndex >= static_cast<int>(_states.size())) CurentIndex = 0;
    if (!_states.empty())
        if (Engine::Text* text = _targetText.Get()) text->SetText(_states[CurentIndex]);
}
