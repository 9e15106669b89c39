// A sound asset (WAV, Ogg Vorbis or Opus, MIDI) named by its content path. Clips are shared
// through a cache, so loading a path again gives the same clip. A file that is missing or is not
// sound is logged once and gives a silent clip of length 0: callers never see a failure.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/fields.hpp"

namespace Engine {

class AudioClip {
public:
    enum class Format { None, Wav, Ogg, Midi };

    // The clip for a content path such as "sounds/click.wav"; never null. Main thread only.
    static std::shared_ptr<AudioClip> Load(std::string_view path);
    // Forgets every cached clip and failed path (clips still held elsewhere live on).
    static void ClearCache();

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Path() const { return _path; }  // as given to Load
    Format GetFormat() const { return _format; }       // None for a silent clip
    bool IsSilent() const { return _format == Format::None; }
    // Seconds of one play-through, from the file itself: the same with any device or none.
    double Length() const { return _length; }
    // The file as read, from which the device decodes; empty for a silent clip.
    std::span<const std::uint8_t> Bytes() const { return _bytes; }

private:
    AudioClip(std::string path, Format format, double length, std::vector<std::uint8_t> bytes);
    static std::shared_ptr<AudioClip> Read(std::string_view path);

    std::string _path;
    Format _format;
    double _length;  // seconds
    std::vector<std::uint8_t> _bytes;
};

// In templates a clip is its content path, or null for none. A path that does not load still
// reads (as a silent clip, logged once), so one missing sound never fails a whole template.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static Json Write(const std::shared_ptr<AudioClip>& clip);
    static bool Read(std::shared_ptr<AudioClip>& clip, const Json& json, FieldReader& reader);
};

}  // namespace Engine
