// Audio output for one world: the device, the master volume and the global pause, and the clock
// that every AudioChannel follows. A channel's position moves on with the world's real (unscaled)
// frame time at the start of each frame, so whether it plays never depends on the device: a run
// with SDL's dummy driver or with no device at all behaves exactly like one with speakers. The
// time scale does not slow or stop sound; a paused game pauses it with SetPaused.
#pragma once

#include <vector>

#include "engine/audio/audio_device.hpp"
#include "engine/world/world_system.hpp"

namespace Engine {

class AudioChannel;

class AudioSystem : public WorldSystem {
public:
    enum class Output {
        Device,  // the SDL audio device (SDL_AUDIODRIVER=dummy when headless); silent if none opens
        None,    // no device at all: channels play by the clock only
    };

    explicit AudioSystem(Output output = Output::Device);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Whether sound reaches an opened device (SDL's dummy one counts).
    bool HasDevice() const { return _device; }

    // Scales every channel's volume; 0..1, values outside are clamped. Starts at 1.
    float MasterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);

    // Pauses every channel and the music, as a paused game does: positions stand still and the
    // device is paused, but channels keep reading as playing. Channels played meanwhile start
    // on resume. Starts unpaused.
    bool Paused() const { return _paused; }
    void SetPaused(bool paused);

    // What the device is doing, for tests and overlays: voices sounding and voices paused on
    // the device (which every AudioSystem shares; 0 without one), and the volume (0..1) this
    // system's channel goes out at, or -1 when it has no voice on the device.
    int SoundingVoices() const;
    int PausedVoices() const;
    float DeviceVolume(const AudioChannel& channel) const;
    // MIDI songs still being read beside the game (see AudioDevice::Start).
    int SongsLoading() const;
    // The most the sounding voices can add up to, of full scale (kept below 1; 0 without a
    // device): see AudioDevice::MixPeak.
    float MixPeak() const;

    // Moves every playing channel on by the frame's real seconds (before input and updates).
    void OnFrameStart(World& world) override;

private:
    friend class AudioChannel;
    struct Entry {
        AudioChannel* channel;
        AudioDevice::Voice voice;
    };

    // Called by channels: a (re)start from the beginning, an end, a change of pause or volume.
    void Started(AudioChannel& channel);
    void Stopped(AudioChannel& channel);
    void Changed(AudioChannel& channel);

    Entry* Find(const AudioChannel& channel);
    const Entry* Find(const AudioChannel& channel) const;
    float VolumeFor(const AudioChannel& channel) const;
    void StartVoice(Entry& entry);

    bool _device = false;
    float _masterVolume = 1;
    bool _paused = false;
    std::vector<Entry> _playing;  // channels playing or paused by themselves, in start order
};

}  // namespace Engine
