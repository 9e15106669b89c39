/*
 * Creation hooks up the close button, announces the window as open and plays its sound;
 * destruction sends the opposite announcement, so the two stay paired.
 */
#include "level/window_blocks.hpp"

#include "audio/audio_controller.hpp"
#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(WindowBlocks);

void WindowBlocks::Fields(Engine::FieldList& f) {
    f("_buttonClose", _buttonClose)("_sound", _sound);
}

void WindowBlocks::OnCreate() {
    BindClose(_buttonClose.Get());
    AnnounceOnRegistry(true);
    AudioController::PlaySound(_sound, 1.0f);
}

void WindowBlocks::OnDestroy() {
    AnnounceOnRegistry(false);
}
