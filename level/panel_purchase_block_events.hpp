// What the block shop announces when the player has bought a block kind: the palette rebuilds
// its buttons and may drop its shop button. Declared apart from the shop panel so that the
// palette can listen before the shop exists in a scene.
#pragma once

#include "core/events/type_event.hpp"
#include "game/block.hpp"

struct PanelPurchaseBlockEvents {
    static inline Core::TypeEvent<Block> EventBuy{"PanelPurchaseBlock.EventBuy"};
};
