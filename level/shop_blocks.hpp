// The block shop's list: one offer per kind the player does not own, in the configuration's
// order, rebuilt whole after every purchase, with a short show of the kind just bought.
#pragma once

#include "core/events/subscription.hpp"
#include "engine/data/template.hpp"
#include "engine/world/component.hpp"
#include "game/block.hpp"

class ShopBlocks : public Engine::Component {
public:
    // Destroys the offers below this object and copies the panel template once per kind not
    // owned.
    void Refresh();

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;

private:
    void OnBuyBlock(::Block kind);

    Engine::TemplateRef _prefabPanel;  // a PanelPurchaseBlock
    Engine::TemplateRef _prefabAnim;   // an AnimBuyBlock
    Engine::Weak<Engine::Object> _parentAnim;
    Core::Subscription _buy;
};
