/*
 * Keeps a canvas text over a point in the world. PlaceText runs at creation and again in each late
 * update, carrying the anchor's position through screen and canvas space into the space of the
 * text's parent.
 */
#include "level/anim_bonus.hpp"

#include "engine/anim/animator.hpp"
#include "engine/data/fields.hpp"
#include "engine/draw/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(AnimBonus);
NR_ANIMATION_CALLBACK(AnimBonus, OnHided);

void AnimBonus::Fields(Engine::FieldList& f) {
    f("_anchor", _anchor);
}

void AnimBonus::SetValue(int value) {
    if (auto* text = Owner().GetComponentInChildren<Engine::Text>(true))
        // Appended rather than "+" + ...: g++ 12 at -O3 warns falsely about the prepend.
        text->SetText(std::string("+").append(std::to_string(value)));
}

void AnimBonus::OnHided() {
    GetWorld().Destroy(&Owner());
}

void AnimBonus::OnCreate() {
    // Placed at once, so the text does not wait for the first late update to stand at its anchor.
    PlaceText();
}

// After the animation has moved the anchor, so the text is drawn where the anchor is now.
void AnimBonus::OnLateUpdate() {
    PlaceText();
}

void AnimBonus::PlaceText() {
    auto* text = Owner().GetComponentInChildren<Engine::Text>(true);
    Engine::RectTransform* rect = text ? text->GetRectTransform() : nullptr;
    Engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    const Engine::Camera* camera = Engine::Camera::Main(GetWorld());
    // Without a text, canvas or main camera the text stays where it is, and the next late update
    // tries again.
    if (!canvas || !camera) return;
    const Engine::Object* anchor = _anchor ? _anchor.Get() : &Owner();
    Engine::Vec2 point = canvas->ScreenToCanvas(camera->WorldToScreen(anchor->Position()));
    Engine::Object* parent = rect->Owner().Parent();
    auto* parentRect = parent ? parent->GetComponent<Engine::RectTransform>() : nullptr;
    // The pivot is set in the parent's space; with no parent rectangle the canvas point is used as
    // it is.
    if (parentRect) point = parentRect->FromCanvas(point);
    rect->PlacePivotAt(point);
}
