// A music list: clips played in order, remembered per run so that a scene's music resumes where
// it left off. A list can be resumed on the same clip a number of times before a resume moves on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"

class ListMusicConfig {
public:
    using Clip = std::shared_ptr<Engine::AudioClip>;

    ListMusicConfig() = default;
    explicit ListMusicConfig(Clip clip) : _audioClips{std::move(clip)} {}
    ListMusicConfig(std::vector<Clip> clips, std::int32_t countRepeatedBeforeNext)
        : _audioClips(std::move(clips)), _countRepeatedBeforeNext(countRepeatedBeforeNext) {}

    // Counts one resume and returns the clip to resume with (moving on after enough resumes).
    Clip Current();
    // The next clip in order, after the last the first again.
    Clip Next();
    // One-sided: every clip of this list is in `other`, and both repeat alike.
    bool Equals(const ListMusicConfig* other) const;

    const std::vector<Clip>& Clips() const { return _audioClips; }
    std::int32_t CurrentIndex() const { return _current; }

    template <class V>
    void Fields(V& f) {
        f("_audioClips", _audioClips)("_countRepeatedBeforeNext", _countRepeatedBeforeNext);
    }

private:
    std::vector<Clip> _audioClips;
    std::int32_t _countRepeatedBeforeNext = 0;
    std::int32_t _repeated = 0;
    std::int32_t _current = 0;
};
