/*
 * Starts the canvas's own fades through animator triggers; without an Animator both calls do
 * nothing.
 */
#include "core/scenes/canvas_scene.hpp"

#include "core/scenes/type_scene.hpp"
#include "engine/anim/animator.hpp"
#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(CanvasScene);

void CanvasScene::Fields(Engine::FieldList& f) {
    f("_triggerFadeOut", _triggerFadeOut)("_triggerFadeIn", _triggerFadeIn);
}

void CanvasScene::FadeOut(std::function<void()>) {
    if (!TypeSwitchingExt::IsCurrent(TypeSwitching::Sky)) return;
    if (auto* animator = GetComponent<Engine::Animator>()) animator->SetTrigger(_triggerFadeOut);
}

void CanvasScene::FadeIn() {
    // AnimatorSwitching moves to the next style only after its fade-in wait, so this check still
    // matches the one made at fade-out.
    if (!TypeSwitchingExt::IsCurrent(TypeSwitching::Sky)) return;
    if (auto* animator = GetComponent<Engine::Animator>()) animator->SetTrigger(_triggerFadeIn);
}
