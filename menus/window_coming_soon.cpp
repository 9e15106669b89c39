/*
 * Announces itself on two channels, open at creation and closed at destruction, so each opening
 * has its matching end.
 */
#include "menus/window_coming_soon.hpp"

#include "core/utils/log_event.hpp"
#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(WindowComingSoon);

void WindowComingSoon::Fields(Engine::FieldList& f) {
    f("_buttonsClose", _buttonsClose);
}

void WindowComingSoon::OnCreate() {
    for (const auto& b : _buttonsClose) BindClose(b.Get());
    EventActive.Register(true);
    AnnounceOnRegistry(true);
}

void WindowComingSoon::OnDestroy() {
    EventActive.Register(false);
    AnnounceOnRegistry(false);
}

void WindowComingSoon::OnClickClose() {
    // Counted at the click, so a direct call to Close sends nothing.
    Analytics::LogEvent::Create("Click coming soon").Send();
    Close();
}
