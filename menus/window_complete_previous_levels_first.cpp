/*
 * Binds its close buttons to the base's closing and announces itself on two channels.
 */
#include "menus/window_complete_previous_levels_first.hpp"

#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(WindowCompletePreviousLevelsFirst);

void WindowCompletePreviousLevelsFirst::Fields(Engine::FieldList& f) {
    f("_buttonsClose", _buttonsClose);
}

void WindowCompletePreviousLevelsFirst::OnCreate() {
    for (const auto& b : _buttonsClose) BindClose(b.Get());
    EventActive.Register(true);
    AnnounceOnRegistry(true);
}

void WindowCompletePreviousLevelsFirst::OnDestroy() {
    // Sent at destruction, not at the click, so controls stay hidden during the closing animation.
    EventActive.Register(false);
    AnnounceOnRegistry(false);
}
