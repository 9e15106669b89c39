// The palette's content: one button per block kind the player owns, in the configuration's
// order, rebuilt whole after every purchase.
#pragma once

#include <vector>

#include "core/events/subscription.hpp"
#include "engine/data/template.hpp"
#include "engine/world/component.hpp"
#include "game/block.hpp"

class ListBlocks : public Engine::Component {
public:
    // Destroys the buttons below this object and copies the button template once per owned
    // kind. The argument (the kind just bought) is not needed: the record says what is owned.
    void Refresh(::Block bought = ::Block::Ball0);

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;

private:
    Engine::TemplateRef _prefabButton;               // a ButtonBlock
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
