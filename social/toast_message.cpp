/*
 * Shows a message on the current world's screen; without a world only toastString changes.
 */
#include "social/toast_message.hpp"

#include "engine/world/world.hpp"
#include "platform/toast.hpp"

void ToastMessage::showToastOnUiThread(std::string_view text) {
    toastString = std::string(text);
    if (Engine::World* world = Engine::World::Current()) Platform::Toast::Show(*world, text);
}
