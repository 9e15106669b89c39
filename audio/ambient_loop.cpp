/*
 * Asks the audio controller for a looping clip on start and gives it back on destruction; _started
 * remembers whether it asked, so a component without a clip stops nothing.
 */
#include "audio/ambient_loop.hpp"

#include "audio/audio_controller.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(AmbientLoop);

void AmbientLoop::Fields(Engine::FieldList& f) {
    f("_clip", _clip)("_volume", _volume);
}

void AmbientLoop::OnStart() {
    if (!_clip) {
        Engine::Log::Warning("ambient loop on " + Owner().Name() + " has no clip");
        return;
    }
    AudioController::PlayAmbient(_clip, _volume);
    _started = true;
}

void AmbientLoop::OnDestroy() {
    if (_started) AudioController::StopAmbient(_clip);
}
