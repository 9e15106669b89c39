/*
 * Keeps a list of the channels in play and drives it from two sides: channels report their starts,
 * stops and changes, and each frame start moves their positions on. The clock decides when a
 * channel wraps or ends, and the device voice is made to follow, so an entry without a voice still
 * runs its course. A channel's back pointer to its system goes hand in hand with its entry: it is
 * set when the entry is added and cleared when the entry goes.
 */
#include "engine/audio/audio_system.hpp"

#include <algorithm>

#include "engine/audio/audio_channel.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

float Clamp01(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;  // NaN reads as 0
}

}  // namespace

AudioSystem::AudioSystem(Output output) {
    if (output == Output::Device) _device = AudioDevice::Acquire();
}

// Voices are stopped and channels detached before the device is given up, so a channel that
// outlives the system holds no pointer to it. Release is called only if Acquire succeeded, which
// keeps the two paired.
AudioSystem::~AudioSystem() {
    for (Entry& e : _playing) {
        AudioDevice::Stop(e.voice);
        e.channel->_system = nullptr;
        e.channel->Reset();
    }
    _playing.clear();
    if (_device) AudioDevice::Release();
}

void AudioSystem::SetMasterVolume(float volume) {
    _masterVolume = Clamp01(volume);
    for (Entry& e : _playing) AudioDevice::SetVolume(e.voice, VolumeFor(*e.channel));
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    for (Entry& e : _playing) {
        // A channel paused by itself gets no voice here; Changed starts it once its own pause is
        // lifted.
        if (!paused && !e.voice.Exists() && !e.channel->_paused)
            StartVoice(e);  // played during the pause
        else
            AudioDevice::SetPaused(e.voice, paused || e.channel->_paused);
    }
}

int AudioSystem::SoundingVoices() const {
    return _device ? AudioDevice::SoundingVoices() : 0;
}

int AudioSystem::SongsLoading() const {
    return _device ? AudioDevice::SongsLoading() : 0;
}

float AudioSystem::MixPeak() const {
    return _device ? AudioDevice::MixPeak() : 0;
}

int AudioSystem::PausedVoices() const {
    return _device ? AudioDevice::PausedVoices() : 0;
}

float AudioSystem::DeviceVolume(const AudioChannel& channel) const {
    const Entry* e = Find(channel);
    return e ? AudioDevice::VolumeOf(e->voice) : -1;
}

void AudioSystem::OnFrameStart(World& world) {
    // Polled before the pause check, so songs that finish loading are still picked up during a
    // global pause.
    if (_device) AudioDevice::Poll();
    if (_paused) return;
    const double seconds = world.GetTime().UnscaledDeltaTime;
    bool ended = false;
    // No hook runs in here, so the list cannot change under the loop.
    for (Entry& e : _playing) {
        AudioChannel& c = *e.channel;
        if (c._paused) continue;
        switch (c.Advance(seconds)) {
            case AudioChannel::Step::Going:
                break;
            case AudioChannel::Step::Wrapped:
                // A channel that turned looping while it played was started once on the device.
                if (!e.voice.Loops) {
                    AudioDevice::Stop(e.voice);
                    StartVoice(e);
                }
                break;
            case AudioChannel::Step::Ended:
                AudioDevice::Stop(e.voice);
                // The null pointer also marks the entry for the erase after the loop; erasing here
                // would invalidate the iteration.
                c._system = nullptr;
                c.Reset();
                ended = true;
                break;
        }
    }
    if (ended)
        std::erase_if(_playing, [](const Entry& e) { return e.channel->_system == nullptr; });
}

void AudioSystem::Started(AudioChannel& channel) {
    // A channel not playing has no entry: no need to look for one.
    Entry* e = channel._system == this ? Find(channel) : nullptr;
    if (e) {
        AudioDevice::Stop(e->voice);
    } else {
        // The pointer into the vector holds only until the list next grows or shrinks, so it is
        // used at once and not kept.
        _playing.push_back({&channel, {}});
        e = &_playing.back();
    }
    channel._system = this;
    if (!_paused) StartVoice(*e);
}

void AudioSystem::Stopped(AudioChannel& channel) {
    if (channel._system != this) return;
    auto it = std::find_if(_playing.begin(), _playing.end(),
                           [&](const Entry& e) { return e.channel == &channel; });
    if (it == _playing.end()) return;
    AudioDevice::Stop(it->voice);
    _playing.erase(it);
    channel._system = nullptr;
}

void AudioSystem::Changed(AudioChannel& channel) {
    Entry* e = Find(channel);
    if (!e) return;
    const bool sounding = !_paused && !channel._paused;
    // Volume and pause need no separate call on this path, since StartVoice passes the current
    // volume and the channel is due to sound.
    if (!e->voice.Exists() && sounding) {
        StartVoice(*e);  // played during the global pause, then paused and resumed by itself
        return;
    }
    AudioDevice::SetVolume(e->voice, VolumeFor(channel));
    AudioDevice::SetPaused(e->voice, !sounding);
}

AudioSystem::Entry* AudioSystem::Find(const AudioChannel& channel) {
    for (Entry& e : _playing)
        if (e.channel == &channel) return &e;
    return nullptr;
}

const AudioSystem::Entry* AudioSystem::Find(const AudioChannel& channel) const {
    return const_cast<AudioSystem*>(this)->Find(channel);
}

float AudioSystem::VolumeFor(const AudioChannel& channel) const {
    // The factors multiply: a channel at 0.5 under a master volume of 0.5 goes out at 0.25.
    return channel.Volume() * _masterVolume;
}

void AudioSystem::StartVoice(Entry& entry) {
    // Without a device or a clip the entry's voice is left untouched, and the channel plays by the
    // clock alone.
    if (!_device || !entry.channel->_clip) return;
    entry.voice =
        AudioDevice::Start(*entry.channel->_clip, entry.channel->_loop, VolumeFor(*entry.channel));
}

}  // namespace Engine
