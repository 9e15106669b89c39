/*
 * Turns the purchase record into buttons. OnCreate fills the list once, and each EventBuy then
 * calls Refresh again, which clears the old buttons before it copies the template for the
 * purchased entries. The children themselves are the only trace of the previous run.
 */
#include "level/list_blocks.hpp"

#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/button_block.hpp"
#include "level/panel_purchase_block_events.hpp"

NR_COMPONENT(ListBlocks);

void ListBlocks::Fields(Engine::FieldList& f) {
    f("_prefabButton", _prefabButton);
}

void ListBlocks::OnCreate() {
    Refresh();
    _subscriptions.emplace_back(PanelPurchaseBlockEvents::EventBuy,
                                Core::Bind<&ListBlocks::Refresh>(this));
}

void ListBlocks::Refresh(::Block) {
    for (ButtonBlock* button : Owner().GetComponentsInChildren<ButtonBlock>())
        if (&button->Owner() != &Owner()) GetWorld().Destroy(&button->Owner());
    for (const BlockData& block : Game::BlocksData()) {
        if (!block.IsPurchased) continue;
        // The copy becomes a child of this object, which is how the next Refresh finds it again.
        Engine::Object* copy = _prefabButton.Instantiate(GetWorld(), &Owner());
        if (!copy) return;  // no usable template: logged when it failed to load
        if (auto* button = copy->GetComponent<ButtonBlock>())
            button->SetType(block.Type);
        else
            Engine::Log::Error("ListBlocks: the button template " + _prefabButton.Path() +
                               " has no ButtonBlock on its root");
    }
}
