/*
 * Sets its world x from the scroll content's world x, once at start and again on each scroll
 * change.
 */
#include "menus/parallax_x_back.hpp"

#include "engine/data/fields.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(ParallaxXBack);

void ParallaxXBack::Fields(Engine::FieldList& f) {
    f("_scroll", _scroll)("_factor", _factor);
}

void ParallaxXBack::OnStart() {
    _startX = Owner().Position().x;
    Follow();
    if (auto* scroll = _scroll.Get())
        scroll->OnValueChanged().AddListener(this, [this](float) { Follow(); });
}

void ParallaxXBack::Follow() {
    Engine::ScrollView* scroll = _scroll.Get();
    Engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    if (!content) return;
    const Engine::Vec2 p = Owner().Position();
    // Counted from the fixed start, so errors do not add up: start 100, content at -200 and factor
    // 0.5 give 0.
    Owner().SetPosition({_startX + content->Owner().Position().x * _factor, p.y});
}
