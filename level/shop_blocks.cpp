/*
 * Builds the counterpart of the palette: OnCreate makes one panel for each record entry not yet
 * purchased, and OnBuyBlock starts the animation for the bought kind and then rebuilds the list.
 * Refresh keeps no list of its panels but finds them again by their component.
 */
#include "level/shop_blocks.hpp"

#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/anim_buy_block.hpp"
#include "level/panel_purchase_block.hpp"

NR_COMPONENT(ShopBlocks);

void ShopBlocks::Fields(Engine::FieldList& f) {
    f("_prefabPanel", _prefabPanel)("_prefabAnim", _prefabAnim)("_parentAnim", _parentAnim);
}

void ShopBlocks::OnCreate() {
    Refresh();
    _buy =
        Core::Subscription(PanelPurchaseBlock::EventBuy, Core::Bind<&ShopBlocks::OnBuyBlock>(this));
}

void ShopBlocks::Refresh() {
    // Only objects with a PanelPurchaseBlock are destroyed, so an animation copy without one
    // survives the rebuild even when it was placed under this object.
    for (PanelPurchaseBlock* panel : Owner().GetComponentsInChildren<PanelPurchaseBlock>())
        GetWorld().Destroy(&panel->Owner());
    for (const BlockData& block : Game::BlocksData()) {
        // With one kind owned out of three, two panels are made, in the order of the record.
        if (block.IsPurchased) continue;
        Engine::Object* copy = _prefabPanel.Instantiate(GetWorld(), &Owner());
        if (!copy) return;  // no usable template: logged when it failed to load
        if (auto* panel = copy->GetComponent<PanelPurchaseBlock>())
            panel->SetType(block.Type);
        else
            Engine::Log::Error("ShopBlocks: the panel template " + _prefabPanel.Path() +
                               " has no PanelPurchaseBlock on its root");
    }
}

void ShopBlocks::OnBuyBlock(::Block kind) {
    // When no parent is set, or it no longer exists, the animation goes under the shop itself.
    Engine::Object* parent = _parentAnim.Get() ? _parentAnim.Get() : &Owner();
    // The animation is an extra: if its template or its AnimBuyBlock is missing, the list is still
    // rebuilt below.
    if (Engine::Object* copy = _prefabAnim.Instantiate(GetWorld(), parent))
        if (auto* anim = copy->GetComponent<AnimBuyBlock>()) anim->SetType(kind);
    Refresh();
}
