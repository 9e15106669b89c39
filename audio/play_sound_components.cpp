/*
 * Turns what happens to sibling components into one-shot sounds at volume 1 through the audio
 * controller. The button's listener is added at start and the toggle's after a wait, while the
 * particle component runs an endless routine that polls the effect's playback time.
 */
#include "audio/play_sound_components.hpp"

#include <cmath>
#include <limits>

#include "audio/audio_controller.hpp"
#include "engine/data/fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/particle_burst.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(PlaySoundOnClickButton);
NR_COMPONENT(PlaySoundOnClickToggle);
NR_COMPONENT(PlaySoundOnEmitParticlySystem);

void PlaySoundOnClickButton::Fields(Engine::FieldList& f) {
    f("_sound", _sound);
}

void PlaySoundOnClickButton::OnStart() {
    if (auto* button = GetComponent<Engine::Button>())
        button->OnClick().AddListener(this, [this] { AudioController::PlaySound(_sound, 1); });
}

void PlaySoundOnClickToggle::Fields(Engine::FieldList& f) {
    f("_sound", _sound)("_delayBeforeWork", _delayBeforeWork);
}

void PlaySoundOnClickToggle::OnStart() {
    StartRoutine(ListenAfterDelay());
}

Engine::Routine PlaySoundOnClickToggle::ListenAfterDelay() {
    // The listener is added only after this wait, so a change made during it is silent.
    co_await Engine::WaitSeconds{_delayBeforeWork};
    if (auto* toggle = GetComponent<Engine::Toggle>())
        toggle->OnValueChanged().AddListener(
            this, [this](bool) { AudioController::PlaySound(_sound, 1); });
}

void PlaySoundOnEmitParticlySystem::Fields(Engine::FieldList& f) {
    f("_sound", _sound);
}

void PlaySoundOnEmitParticlySystem::OnStart() {
    StartRoutine(Watch());
}

Engine::Routine PlaySoundOnEmitParticlySystem::Watch() {
    for (;;) {
        co_await Engine::NextFrame{};
        auto* effect = GetComponent<Engine::ParticleBurst>();
        // A time within epsilon of zero marks the start of a cycle; a missing effect is looked up
        // again next frame.
        if (!effect || std::fabs(effect->PlaybackTime()) > std::numeric_limits<float>::epsilon())
            continue;
        AudioController::PlaySound(_sound, 1);
        // Waiting half a cycle moves past the start, so one cycle does not sound twice.
        co_await Engine::WaitSeconds{effect->Duration() / 2};
    }
}
