/*
 * Holds one channel's play state and tells the AudioSystem of each change. Play hands the channel
 * to the world's system, Advance then moves the position by the time it is given, and Stop tells
 * the system before clearing the state. Disabling and destroying go through Stop as well.
 */
#include "engine/audio/audio_channel.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

// Absorbs the rounding of adding up 1/60 s frames, so that a 0.5 s clip ends after 30 of them.
constexpr double kEndSlack = 1e-9;

}  // namespace

NR_COMPONENT(AudioChannel);

AudioChannel::~AudioChannel() {
    if (_system) _system->Stopped(*this);
}

void AudioChannel::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves a playing sound alone.
    if (clip == _clip) return;
    Stop();
    _clip = std::move(clip);
}

float AudioChannel::Volume() const {
    // Clamped here too, because Fields hands out the raw member: an authored 3 reads as 1, and NaN
    // fails the comparison and reads as 0.
    return _volume > 0 ? std::min(_volume, 1.0f) : 0.0f;
}

void AudioChannel::SetVolume(float volume) {
    _volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
    if (_system) _system->Changed(*this);
}

void AudioChannel::SetLoop(bool loop) {
    _loop = loop;
}

void AudioChannel::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioChannel on '" + Owner().Name() + "' is disabled; Play ignored");
        return;
    }
    AudioSystem* system = GetWorld().GetSystem<AudioSystem>();
    if (!system) {
        if (!_warnedNoSystem)
            Log::Warning("AudioChannel on '" + Owner().Name() +
                         "': the world has no AudioSystem, so nothing plays");
        _warnedNoSystem = true;
        return;
    }
    if (!_clip || _clip->Length() <= kEndSlack) {
        Stop();
        return;
    }
    // Set before the system is told, so that Started sees a channel playing from 0.
    _playing = true;
    _paused = false;
    _position = 0;
    system->Started(*this);
}

void AudioChannel::Stop() {
    if (_system) _system->Stopped(*this);
    Reset();
}

void AudioChannel::Pause() {
    if (!_playing || _paused) return;
    _paused = true;
    if (_system) _system->Changed(*this);
}

void AudioChannel::UnPause() {
    if (!_playing || !_paused) return;
    _paused = false;
    if (_system) _system->Changed(*this);
}

void AudioChannel::Fields(FieldList& f) {
    f("_clip", _clip)("_volume", _volume)("_loop", _loop)("_playOnEnable", _playOnEnable);
}

void AudioChannel::OnEnable() {
    if (_playOnEnable) Play();
}

void AudioChannel::OnDisable() {
    Stop();
}

void AudioChannel::OnDestroy() {
    Stop();
}

// For a looping 0.5 s clip at 0.4, a step of 0.2 gives 0.6, which wraps to 0.1. A step over
// several lengths still reports one Wrapped. Ended leaves the position past the end until Reset or
// Play clears it.
AudioChannel::Step AudioChannel::Advance(double seconds) {
    const double length = _clip ? _clip->Length() : 0;
    _position += seconds;
    if (_position < length - kEndSlack) return Step::Going;
    // The length test also keeps fmod from dividing by zero, which would make the position NaN.
    if (!_loop || length <= kEndSlack) return Step::Ended;
    _position = std::fmod(_position, length);
    // A remainder within the slack of the end counts as the start of the next round.
    if (_position >= length - kEndSlack) _position = 0;
    return Step::Wrapped;
}

void AudioChannel::Reset() {
    _playing = false;
    _paused = false;
    _position = 0;
}

}  // namespace Engine
