// An audio source on a scene object: one clip at a time with its volume and loop flag. Whether
// it plays follows the AudioSystem's clock (the world's real frame time), not the device, so a
// one-shot stops exactly when its clip's length has passed in frames. A channel that is disabled
// or destroyed stops its sound. Needs an AudioSystem in its world. MIDI has one music stream on
// the device: the channel that played a MIDI last holds it, and an older MIDI channel goes on by
// the clock, silently (logged).
#pragma once

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/world/component.hpp"

namespace Engine {

class AudioSystem;

class AudioChannel : public Component {
public:
    AudioChannel() = default;
    ~AudioChannel() override;

    // Changing the clip stops the channel.
    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    void SetClip(std::shared_ptr<AudioClip> clip);
    // 0..1; values outside are clamped. Multiplied by the system's master volume.
    float Volume() const;
    void SetVolume(float volume);
    // A looping channel plays until stopped; taking effect at the end of the current play-through.
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    // Play each time the channel becomes enabled on an active object.
    bool PlayOnEnable() const { return _playOnEnable; }
    void SetPlayOnEnable(bool play) { _playOnEnable = play; }

    // Plays the clip from its start (again, if it was playing). A channel without a clip, with a
    // silent clip, or disabled does not play.
    void Play();
    void Stop();
    // Holds the position until UnPause; IsPlaying reads false meanwhile.
    void Pause();
    void UnPause();

    // From Play until Stop, the end of a non-looping clip, or Pause. The system's global pause
    // leaves it true.
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _playing && _paused; }
    // Seconds into the clip, within the current play-through; 0 when not playing.
    double Position() const { return _position; }

    void Fields(FieldList& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    enum class Step { Going, Wrapped, Ended };
    // Moves the position on by `seconds` of unpaused time.
    Step Advance(double seconds);
    void Reset();

    std::shared_ptr<AudioClip> _clip;
    float _volume = 1;  // as authored; read through Volume()
    bool _loop = false;
    bool _playOnEnable = false;
    bool _playing = false;
    bool _paused = false;            // by Pause, not by the system's global pause
    double _position = 0;            // seconds
    AudioSystem* _system = nullptr;  // the system tracking it, while playing or paused
    bool _warnedNoSystem = false;
};

}  // namespace Engine
