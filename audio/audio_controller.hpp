// The one place that plays sound: a music channel playing music lists (remembered per run), looping
// ambient channels and short-lived one-shot channels, all on the surviving object
// "AudioController" made at start-up.
#pragma once

#include <memory>

#include "audio/list_music_config.hpp"

namespace Engine {
class Object;
}

class AudioController {
public:
    using Clip = std::shared_ptr<Engine::AudioClip>;

    // Start-up, after the first scene: makes the surviving object with the music channel.
    static void Init();

    // A one-shot on a channel of its own for the clip's length; never cuts the music. Channels
    // come from a pool on the controller's object: starting and ending a sound costs the same
    // however many others play.
    static void PlaySound(const Clip& clip, float volume);
    // One-shots sounding now (paused by the game's pause included).
    static int PlayingSounds();
    static void PlayMusic(const Clip& clip);
    // Switches the music to `list` unless it equals the list playing; null stops the music.
    static void PlayListMusic(const ListMusicConfig* list);
    // A looping channel for this clip (volume 0..1) unless one already plays it.
    static void PlayAmbient(const Clip& clip, float volume);
    static void StopAmbient(const Clip& clip);

    static bool isSoundOn();
    // Master volume 1 or 0.
    static void setSoundOn(bool on);

    // The surviving object, or null before Init.
    static Engine::Object* Object();
    // Called every frame by the controller's component: the next clip when one has ended.
    static void MusicStep();
    // Called every frame by the controller's component: one-shot channels whose clips have
    // ended go back to the pool.
    static void ReclaimSounds();
    static void ResetForTests();
};
