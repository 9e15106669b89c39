// Sounds attached to the controls of the same object: a button's click, a toggle's change (after
// a delay that lets the screen set its toggles up in silence) and a particle effect's cycles.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/world/component.hpp"

class PlaySoundOnClickButton : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    std::shared_ptr<Engine::AudioClip> _sound;
};

class PlaySoundOnClickToggle : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    Engine::Routine ListenAfterDelay();

    std::shared_ptr<Engine::AudioClip> _sound;
    float _delayBeforeWork = 0;  // seconds of scaled time
};

class PlaySoundOnEmitParticlySystem : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    Engine::Routine Watch();

    std::shared_ptr<Engine::AudioClip> _sound;
};
