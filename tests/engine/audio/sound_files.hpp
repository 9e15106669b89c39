// Sound files made byte by byte for the audio tests: PCM WAV, MIDI tracks and Ogg pages, and a
// temporary content root to put them in.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/data/content.hpp"
#include "tests/support/temp_folder.hpp"

namespace Engine::TestSounds {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& out, std::uint64_t value, int count, bool bigEndian) {
    for (int i = 0; i < count; ++i) {
        int shift = bigEndian ? 8 * (count - 1 - i) : 8 * i;
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

inline void Append(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// `frames` frames of a mono 16-bit square wave at `level` of full scale.
inline Bytes LoudWav(int rate, std::size_t frames, double level) {
    Bytes out;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * 2);
    Append(out, "RIFF");
    Append(out, 36 + dataBytes, 4, false);
    Append(out, "WAVEfmt ");
    Append(out, 16, 4, false);
    Append(out, 1, 2, false);
    Append(out, 1, 2, false);
    Append(out, rate, 4, false);
    Append(out, rate * 2, 4, false);
    Append(out, 2, 2, false);
    Append(out, 16, 2, false);
    Append(out, "data");
    Append(out, dataBytes, 4, false);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = (i / 50) % 2 ? level : -level;
        Append(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)), 2, false);
    }
    return out;
}

// `frames` sample frames of a quiet saw wave; 8 and 16 bits are integer PCM, 32 is float.
inline Bytes Wav(int rate, int channels, int bits, std::size_t frames) {
    const int sampleBytes = bits / 8;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * sampleBytes);
    Bytes out;
    Append(out, "RIFF");
    Append(out, 36 + dataBytes, 4, false);
    Append(out, "WAVEfmt ");
    Append(out, 16, 4, false);
    Append(out, bits == 32 ? 3 : 1, 2, false);  // float or PCM
    Append(out, channels, 2, false);
    Append(out, rate, 4, false);
    Append(out, rate * channels * sampleBytes, 4, false);
    Append(out, channels * sampleBytes, 2, false);
    Append(out, bits, 2, false);
    Append(out, "data");
    Append(out, dataBytes, 4, false);
    for (std::size_t i = 0; i < frames * channels; ++i) {
        double v = 0.2 * (static_cast<double>(i % 100) / 50.0 - 1.0);
        if (bits == 8) {
            out.push_back(static_cast<std::uint8_t>(128 + v * 127));
        } else if (bits == 16) {
            Append(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)), 2, false);
        } else {
            float f = static_cast<float>(v);
            std::uint32_t raw;
            static_assert(sizeof raw == sizeof f);
            std::memcpy(&raw, &f, sizeof raw);
            Append(out, raw, 4, false);
        }
    }
    return out;
}

// One MTrk's events, each after its delta time in ticks.
class MidiTrack {
public:
    MidiTrack& Event(std::uint32_t delta, Bytes bytes) {
        Delta(delta);
        _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Bytes as they are, without a delta time in front.
    MidiTrack& Raw(Bytes bytes) {
        _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    MidiTrack& Tempo(std::uint32_t delta, std::uint32_t microsPerQuarter) {
        return Event(delta, {0xFF, 0x51, 3, static_cast<std::uint8_t>(microsPerQuarter >> 16),
                             static_cast<std::uint8_t>(microsPerQuarter >> 8),
                             static_cast<std::uint8_t>(microsPerQuarter)});
    }
    MidiTrack& NoteOn(std::uint32_t delta, int key) {
        return Event(delta, {0x90, static_cast<std::uint8_t>(key), 100});
    }
    MidiTrack& NoteOff(std::uint32_t delta, int key) {
        return Event(delta, {0x80, static_cast<std::uint8_t>(key), 0});
    }
    MidiTrack& End(std::uint32_t delta) { return Event(delta, {0xFF, 0x2F, 0}); }
    const Bytes& Data() const { return _bytes; }

    void Delta(std::uint32_t v) {
        std::uint8_t groups[5];
        int n = 0;
        groups[n++] = v & 0x7F;
        while (v >>= 7) groups[n++] = 0x80 | (v & 0x7F);
        while (n) _bytes.push_back(groups[--n]);
    }

private:
    Bytes _bytes;
};

inline Bytes Midi(std::uint16_t format, std::uint16_t division,
                  const std::vector<MidiTrack>& tracks) {
    Bytes out;
    Append(out, "MThd");
    Append(out, 6, 4, true);
    Append(out, format, 2, true);
    Append(out, tracks.size(), 2, true);
    Append(out, division, 2, true);
    for (const MidiTrack& t : tracks) {
        Append(out, "MTrk");
        Append(out, t.Data().size(), 4, true);
        out.insert(out.end(), t.Data().begin(), t.Data().end());
    }
    return out;
}

// A song of `seconds` (whole or half) at the default tempo: one note held that long.
inline Bytes MidiOfSeconds(double seconds) {
    const auto ticks = static_cast<std::uint32_t>(seconds * 2 * 480);  // 480 ticks a half second
    return Midi(0, 480, {MidiTrack().NoteOn(0, 60).NoteOff(ticks, 60).End(0)});
}

// One Ogg page holding one packet (of at most 255 bytes), with its CRC.
inline Bytes OggPage(std::uint8_t headerType, std::uint64_t granule, std::uint32_t serial,
                     std::uint32_t sequence, const Bytes& packet) {
    Bytes page;
    Append(page, "OggS");
    page.push_back(0);
    page.push_back(headerType);
    Append(page, granule, 8, false);
    Append(page, serial, 4, false);
    Append(page, sequence, 4, false);
    Append(page, 0, 4, false);  // CRC, filled in below
    page.push_back(1);
    page.push_back(static_cast<std::uint8_t>(packet.size()));
    page.insert(page.end(), packet.begin(), packet.end());
    std::uint32_t crc = 0;
    for (std::uint8_t b : page) {
        crc ^= static_cast<std::uint32_t>(b) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return page;
}

inline Bytes OpusHead(std::uint16_t preSkip) {
    Bytes head;
    Append(head, "OpusHead");
    head.push_back(1);  // version
    head.push_back(2);  // channels
    Append(head, preSkip, 2, false);
    Append(head, 44100, 4, false);  // the input's rate, which playback ignores
    Append(head, 0, 2, false);
    head.push_back(0);
    return head;
}

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A fresh content root for one test; the previous root and an empty clip cache come back after.
class SoundFolder {
public:
    SoundFolder() : _previous(Content::Root()) {
        std::filesystem::create_directories(_folder / "sounds");
        Content::SetRoot(_folder.Path());
        AudioClip::ClearCache();
    }
    ~SoundFolder() {
        AudioClip::ClearCache();
        Content::SetRoot(_previous);
    }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    const std::filesystem::path& Root() const { return _folder.Path(); }
    // Writes the file and returns its content path.
    std::string Write(const std::string& path, const Bytes& bytes) const {
        Tests::WriteFile(
            _folder / path,
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return path;
    }
    std::string CopyTestData(const std::string& path) const {
        return Write(path, ReadFile(std::filesystem::path(NR_TEST_DATA_DIR) / path));
    }

private:
    std::filesystem::path _previous;
    Tests::TempFolder _folder;
};

}  // namespace Engine::TestSounds
