/*
 * Glides the hand from a palette button to the position of its topmost ancestor and starts over.
 * OnEnable picks the button, OnStart fixes the target, and OnUpdate takes one step a frame between
 * the two.
 */
#include "level/help_hand_move.hpp"

#include <cstdio>
#include <random>
#include <string>

#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(HelpHandMove);

namespace {

// A whole number from `min` up to but not including `max`.
int RandomRange(int min, int max) {
    // One generator serves the whole run, seeded on first use.
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_int_distribution<int>(min, max - 1)(random);
}

std::string VectorText(Engine::Vec2 v) {
    char text[64];
    // A longer text is cut at 63 characters instead of running past the buffer.
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", v.x, v.y);
    return text;
}

}  // namespace

void HelpHandMove::Fields(Engine::FieldList& f) {
    f("_contentItems", _contentItems)("speed", speed);
}

Engine::Object* HelpHandMove::ChooseButton() const {
    Engine::Object* content = _contentItems.Get();
    if (!content || content->Children().empty()) return nullptr;
    const auto& buttons = content->Children();
    // Gives 2 or 3, as the upper bound is excluded. With three buttons, 2 picks the last one and 3
    // falls back to it.
    const auto index = static_cast<std::size_t>(RandomRange(2, 4));
    return index < buttons.size() ? buttons[index] : buttons.back();
}

void HelpHandMove::OnEnable() {
    objDrag = ChooseButton();
    if (Engine::Object* button = objDrag.Get()) Owner().SetPosition(button->Position());
}

void HelpHandMove::OnStart() {
    const Engine::Object* root = &Owner();
    while (root->Parent()) root = root->Parent();
    // Read once, so the target does not follow the root if that moves later.
    whereDrag = root->Position();
    Engine::Log::Error("whereDrag:" + VectorText(whereDrag));
}

void HelpHandMove::OnUpdate() {
    Engine::Vec2 at = Owner().Position();
    Engine::Vec2 towards = whereDrag - at;
    const float distance = towards.Length();
    // Landing on the target when it is within one step prevents overshooting and keeps a zero
    // distance out of the division.
    at = distance <= speed ? whereDrag : at + towards * (speed / distance);
    Owner().SetPosition(at);
    // The hand turns back as soon as less than a full step or exactly one remains: at speed 2 from
    // distance 5 it goes to 3, then to 1, and jumps to the button in that same frame.
    if ((whereDrag - at).Length() <= speed)
        if (Engine::Object* button = objDrag.Get()) Owner().SetPosition(button->Position());
}
