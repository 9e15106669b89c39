/*
 * Reacts to two events on the palette. A purchase calls Refresh, which changes nothing until no
 * unowned kind is left. A block being pulled out calls OnAddBlock, which locks horizontal
 * scrolling and starts WaitEnable to unlock it. OnCreate also calls Refresh, so a palette created
 * with everything owned gets its final layout without waiting for a purchase.
 */
#include "level/scroll_blocks.hpp"

#include <algorithm>

#include "engine/input/input.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/button_block.hpp"
#include "level/panel_purchase_block_events.hpp"
#include "menus/windows_ui.hpp"

NR_COMPONENT(ScrollBlocks);

void ScrollBlocks::Fields(Engine::FieldList& f) {
    f("_buttonAddBlocks", _buttonAddBlocks);
}

void ScrollBlocks::OnCreate() {
    _subscriptions.emplace_back(ButtonBlock::EventAddBlock,
                                Core::Bind<&ScrollBlocks::OnAddBlock>(this));
    _subscriptions.emplace_back(PanelPurchaseBlockEvents::EventBuy,
                                Core::Bind<&ScrollBlocks::Refresh>(this));
    Refresh();
}

void ScrollBlocks::Refresh(::Block) {
    const auto& blocks = Game::BlocksData();
    // An empty record has no unowned entry either, so it counts as everything owned.
    if (std::any_of(blocks.begin(), blocks.end(),
                    [](const BlockData& b) { return !b.IsPurchased; }))
        return;
    // Gone for good: the window registry the shop button belongs to must not bring it back
    // when a window closes.
    if (Engine::Object* button = _buttonAddBlocks.Get()) {
        if (auto* registry = button->GetComponent<WindowsUI>())
            registry->Disable();
        else
            button->SetActive(false);
    }
    if (auto* rect = GetComponent<Engine::RectTransform>()) {
        Engine::Vec2 position = rect->AnchoredPosition(), size = rect->SizeDelta();
        // Only the horizontal values are cleared; the vertical place and the height are written
        // back as read. Running this again writes the same zeros, so Refresh can be repeated.
        rect->SetAnchoredPosition({0, position.y});
        rect->SetSizeDelta({0, size.y});
    }
}

void ScrollBlocks::OnAddBlock(const Engine::TemplateRef&) {
    auto* scroll = GetComponent<Engine::ScrollView>();
    if (!scroll) return;
    scroll->SetHorizontal(false);
    // A second pull may come while the first wait is still running; stopping that one keeps a
    // single routine in charge of unlocking.
    StopRoutine(_waitEnable);
    _waitEnable = StartRoutine(WaitEnable());
}

Engine::Routine ScrollBlocks::WaitEnable() {
    // The pointer is polled once a frame, so the wait does not depend on which control receives
    // the release. Without an input system there is no wait and scrolling comes back directly.
    auto* input = GetWorld().GetSystem<Engine::InputSystem>();
    while (input && input->State().PointerHeld()) co_await Engine::NextFrame{};
    // The view is looked up afresh, since it may have gone during the frames spent waiting.
    if (auto* scroll = GetComponent<Engine::ScrollView>()) scroll->SetHorizontal(true);
}
