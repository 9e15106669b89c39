/*
 * On start, passes the address of its own list to the controller's music switch.
 */
#include "audio/list_music.hpp"

#include "audio/audio_controller.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(ListMusic);

void ListMusic::Fields(Engine::FieldList& f) {
    f("_data", _data);
}

void ListMusic::OnStart() {
    AudioController::PlayListMusic(&_data);
}
