/*
 * Sets a message and destroys the window on Close, without announcing either to the window
 * registry.
 */
#include "menus/window_message.hpp"

#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(WindowMessage);

void WindowMessage::Fields(Engine::FieldList& f) {
    f("mainText", mainText);
}

void WindowMessage::SetText(std::string text) {
    // With no text assigned, the message is dropped.
    if (auto* t = mainText.Get()) t->SetText(std::move(text));
}

void WindowMessage::Close() {
    GetWorld().Destroy(&Owner());
}
