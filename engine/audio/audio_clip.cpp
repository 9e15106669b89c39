/*
 * Turns a content path into a shared clip holding the file's bytes and its length in seconds. Load
 * answers from the cache or calls Read, which resolves the path, reads the file, recognises its
 * format and measures it. Any of these steps that fails gives a silent clip, cached like a good
 * one, so the failure is not logged again until ClearCache. The cache has no lock. Templates store
 * only the path and come back through Load.
 */
#include "engine/audio/audio_clip.hpp"

#include <fstream>
#include <map>

#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_format.hpp"
#include "engine/data/content.hpp"
#include "engine/diag/log.hpp"

namespace Engine {
namespace {

// Sound effects are kilobytes and music a few megabytes; anything far larger is a mistake.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Keyed by the content root and the path, so that a new root never serves an old root's clip.
std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

const char* KindName(AudioFormat::Kind kind) {
    switch (kind) {
        case AudioFormat::Kind::Wav:
            return "WAV";
        case AudioFormat::Kind::Ogg:
            return "Ogg";
        case AudioFormat::Kind::Midi:
            return "MIDI";
        case AudioFormat::Kind::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace

AudioClip::AudioClip(std::string path, Format format, double length,
                     std::vector<std::uint8_t> bytes)
    : _path(std::move(path)), _format(format), _length(length), _bytes(std::move(bytes)) {}

// The device keys decoded sounds by the clip's address, so an entry left behind could be found by
// a later clip at the same address. This body runs before _bytes is freed, which matters for MIDI,
// whose stream is opened over those bytes without a copy.
AudioClip::~AudioClip() {
    AudioDevice::Forget(*this);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    // The newline keeps root and path apart: "data" with "x/a" and "datax" with "/a" would
    // otherwise share a key. The path is used as spelled, so two spellings of one file give two
    // clips.
    std::string key = Content::Root().string() + '\n' + std::string(path);
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto clip = Read(path);
    cache.emplace(std::move(key), clip);
    return clip;
}

// A clip held only here is destroyed and its device sound dropped. For one still held elsewhere,
// the next Load makes a second object, which SetClip treats as a different clip.
void AudioClip::ClearCache() {
    Cache().clear();
}

std::shared_ptr<AudioClip> AudioClip::Read(std::string_view path) {
    std::string name(path);
    // The silent clip keeps the requested name, so a template that names a missing sound is
    // written back unchanged.
    auto silent = [&name] {
        return std::shared_ptr<AudioClip>(new AudioClip(name, Format::None, 0, {}));
    };
    auto file = Content::Resolve(path);  // logs a refused path itself
    if (!file) return silent();

    std::error_code ec;
    auto size = std::filesystem::file_size(*file, ec);
    std::ifstream in(*file, std::ios::binary);
    if (ec || !in) {
        Log::Error("sound '" + name + "': cannot read " + file->string());
        return silent();
    }
    // Checked before the buffer is allocated; a file of exactly 67108864 bytes still passes.
    if (size > kMaxFileBytes) {
        Log::Error("sound '" + name + "': " + file->string() + " is too large (" +
                   std::to_string(size) + " bytes)");
        return silent();
    }
    std::vector<std::uint8_t> bytes(size);
    // Also fails when the file has become shorter since its size was taken.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        Log::Error("sound '" + name + "': cannot read " + file->string());
        return silent();
    }

    // The format comes from the bytes, not from the file's extension.
    AudioFormat::Kind kind = AudioFormat::Sniff(bytes);
    std::string error;
    std::optional<double> seconds;
    Format format = Format::None;
    switch (kind) {
        case AudioFormat::Kind::Wav:
            seconds = AudioFormat::WavSeconds(bytes, error);
            format = Format::Wav;
            break;
        case AudioFormat::Kind::Ogg:
            seconds = AudioFormat::OggSeconds(bytes, error);
            format = Format::Ogg;
            break;
        case AudioFormat::Kind::Midi:
            seconds = AudioFormat::MidiSeconds(bytes, error);
            format = Format::Midi;
            break;
        case AudioFormat::Kind::Unknown:
            Log::Error("sound '" + name + "': " + file->string() +
                       " is not a WAV, Ogg or MIDI file");
            return silent();
    }
    if (!seconds) {
        Log::Error("sound '" + name + "': damaged " + KindName(kind) + " file " + file->string() +
                   ": " + error);
        return silent();
    }
    // Decoded for the device at its first play (a short clip decodes in well under a frame):
    // the many clips a configuration names cost only their files until they sound.
    return std::shared_ptr<AudioClip>(new AudioClip(name, format, *seconds, std::move(bytes)));
}

Json FieldCodec<std::shared_ptr<AudioClip>>::Write(const std::shared_ptr<AudioClip>& clip) {
    return clip ? Json(clip->Path()) : Json(nullptr);
}

bool FieldCodec<std::shared_ptr<AudioClip>>::Read(std::shared_ptr<AudioClip>& clip,
                                                  const Json& json, FieldReader& reader) {
    if (json.is_null()) {
        clip = nullptr;
        return true;
    }
    // A wrong type is the one failure reported to the reader, and it leaves the clip as it was.
    if (!json.is_string()) return reader.Fail("expected a sound's content path or null");
    clip = AudioClip::Load(json.get<std::string>());
    return true;
}

}  // namespace Engine
