// What kind of sound a file holds and how long it plays, read from its bytes alone, so that a
// clip's length is the same with a real device, SDL's dummy one or none at all. Every reader
// checks its bounds and reports a reason instead of trusting the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Engine::AudioFormat {

enum class Kind { Unknown, Wav, Ogg, Midi };

// By the file's leading bytes, not its name: "RIFF....WAVE", "OggS", "MThd".
Kind Sniff(std::span<const std::uint8_t> bytes);

// Seconds of one play-through, or nothing with the reason in `error`.
// WAV: the decoded sample frames over the sample rate (any encoding SDL decodes).
// Ogg (Vorbis or Opus, first logical stream): the final granule position, which the codec
// defines as the exact count of decoded samples, over the sample rate; every page's CRC is checked.
// MIDI (formats 0, 1 and 2, tracks played together as synthesisers do): the tick of the last
// track's end, through the tempo map of every track (default 120 beats a minute) or the SMPTE rate.
std::optional<double> WavSeconds(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<double> OggSeconds(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<double> MidiSeconds(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace Engine::AudioFormat
