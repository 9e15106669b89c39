// The palette's scroll view. While a block is being pulled out of the palette the palette
// stands still; once the player owns every kind, the shop button beside it goes for good and
// the palette takes its room.
#pragma once

#include <vector>

#include "core/events/subscription.hpp"
#include "engine/data/template.hpp"
#include "engine/world/component.hpp"
#include "game/block.hpp"

class ScrollBlocks : public Engine::Component {
public:
    // With every kind owned: hides the shop button and widens this rectangle over its room.
    // The argument (the kind just bought) is not needed.
    void Refresh(::Block bought = ::Block::Ball0);

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;

private:
    void OnAddBlock(const Engine::TemplateRef& block);
    // Turns horizontal scrolling back on once the pointer is up.
    Engine::Routine WaitEnable();

    Engine::Weak<Engine::Object> _buttonAddBlocks;  // opens the block shop
    Engine::RoutineHandle _waitEnable;
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
