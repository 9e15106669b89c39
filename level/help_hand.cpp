/*
 * Shows a hint hand after an idle period and hides it when the player acts. Wait and the two event
 * handlers share needShowHelp: the handlers clear it, and Wait reads it at the end of each period
 * and sets it again. ScalerDrag works apart from this and sets the UI's drag threshold once, from
 * the screen height.
 */
#include "level/help_hand.hpp"

#include <cmath>

#include "engine/data/fields.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/button_block.hpp"
#include "level/level_block.hpp"

NR_COMPONENT(HelpHand);
NR_COMPONENT(ScalerDrag);

void HelpHand::Fields(Engine::FieldList& f) {
    f("lvlLower", lvlLower)("waitSec", waitSec)("handObj", handObj);
}

void HelpHand::OnEnable() {
    // Every activation starts a fresh period; the routine stops whenever the object goes.
    if (Game::Level() < lvlLower) StartRoutine(Wait());
}

void HelpHand::OnStart() {
    // From the level limit on nothing is subscribed, in step with OnEnable, which then starts no
    // routine.
    if (Game::Level() >= lvlLower) return;
    // The handler, not the component's own OnCreate of the same name.
    constexpr void (HelpHand::*onCreate)(const Engine::TemplateRef&) = &HelpHand::OnCreate;
    _addBlock = Core::Subscription(ButtonBlock::EventAddBlock, Core::Bind<onCreate>(this));
    _moveItem =
        Core::Subscription(LevelBlock::EventMoveItem, Core::Bind<&HelpHand::MoveItem>(this));
}

Engine::Routine HelpHand::Wait() {
    for (;;) {
        co_await Engine::WaitSeconds{waitSec};
        // The flag is read only at the end of a period, so the hand comes one to two periods after
        // the last action: with waitSec 5, a drag at second 3 is noted at 5 and the hand appears
        // at 10.
        if (needShowHelp) {
            if (Engine::Object* hand = handObj.Get()) hand->SetActive(true);
        } else {
            needShowHelp = true;
        }
    }
}

void HelpHand::MoveItem(bool startDrag) {
    // Only the start of a drag counts; its end leaves the flag and the hand alone.
    if (startDrag) HideHand();
}

void HelpHand::OnCreate(const Engine::TemplateRef&) {
    HideHand();
}

void HelpHand::HideHand() {
    needShowHelp = false;
    if (Engine::Object* hand = handObj.Get()) hand->SetActive(false);
}

void ScalerDrag::Fields(Engine::FieldList& f) {
    f("_presentHeightDragThreshold", _presentHeightDragThreshold);
}

void ScalerDrag::OnStart() {
    auto* events = GetWorld().GetSystem<Engine::EventSystem>();
    auto* input = GetWorld().GetSystem<Engine::InputSystem>();
    if (!events || !input) return;
    const float height = input->State().ScreenSize().y;
    // Rounded down to whole pixels: 0.014 of a height of 1080 is 15.12, which gives 15.
    events->SetDragThreshold(static_cast<int>(std::floor(_presentHeightDragThreshold * height)));
}
