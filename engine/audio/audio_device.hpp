// The process's one SDL_mixer output, shared by every AudioSystem that asked for a device. While
// open it keeps each clip's sound, decoded at its first play, and hands out voices: mixer
// channels for WAV and Ogg, the single music stream for MIDI. Used only inside engine/audio.
#pragma once

#include <cstdint>

namespace Engine {
class AudioClip;
}

namespace Engine::AudioDevice {

// A sound going out on the device. The music stream has one voice at a time: a newer MIDI takes
// it over, and the older voice then reads as gone (its ticket no longer matches).
struct Voice {
    int Channel = -1;               // mixer channel, or -1
    std::uint64_t MusicTicket = 0;  // for MIDI: which start of the music stream, or 0
    bool Loops = false;             // started to repeat on the device
    bool Exists() const { return Channel >= 0 || MusicTicket != 0; }
};

// Opens the device for its first user; false (logged once) when there is no device to open.
bool Acquire();
// The last user closing frees every decoded sound and the device.
void Release();
bool IsOpen();

// Drops the clip's decoded sound, silencing any voice that plays it.
void Forget(const AudioClip& clip);

// A voice at `volume` (0..1), or one that does not exist when nothing can sound. A MIDI heard
// for the first time loads beside the game: its voice starts sounding at the first Poll after
// the load, with the volume and pause asked for meanwhile (and counts as sounding already).
Voice Start(const AudioClip& clip, bool loop, float volume);
// Starts the music voice whose song has finished loading; called once a frame.
void Poll();
// MIDI songs whose loads have not finished yet.
int SongsLoading();
void Stop(Voice& voice);
void SetPaused(const Voice& voice, bool paused);
void SetVolume(const Voice& voice, float volume);
// The volume the device plays the voice at (0..1), or -1 when the voice has gone.
float VolumeOf(const Voice& voice);

// The most the sounding voices can add up to, of full scale: the sum of their loudest samples
// at the volume the device plays them. Kept below 1 (the mixer would clip) by turning voices
// that sound together down in step.
float MixPeak();
// Voices handed out that are sounding, and those that are paused.
int SoundingVoices();
int PausedVoices();

}  // namespace Engine::AudioDevice
