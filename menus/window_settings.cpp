/*
 * Binds the close button and announces the window on the registry at creation and again at
 * destruction.
 */
#include "menus/window_settings.hpp"

#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(WindowSettings);

void WindowSettings::Fields(Engine::FieldList& f) {
    f("_buttonClose", _buttonClose);
}

void WindowSettings::OnCreate() {
    BindClose(_buttonClose.Get());
    AnnounceOnRegistry(true);
}

void WindowSettings::OnDestroy() {
    AnnounceOnRegistry(false);
}
