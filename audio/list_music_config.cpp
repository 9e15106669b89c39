/*
 * Steps through a clip list with one wrapping index that both resuming and advancing move.
 */
#include "audio/list_music_config.hpp"

#include <algorithm>

ListMusicConfig::Clip ListMusicConfig::Current() {
    if (_audioClips.empty()) return nullptr;
    // With a limit of 2, the first two calls keep the clip; the third moves on and zeroes the
    // count.
    if (++_repeated > _countRepeatedBeforeNext) {
        _repeated = 0;
        _current = (_current + 1) % static_cast<std::int32_t>(_audioClips.size());
    }
    return _audioClips[_current];
}

ListMusicConfig::Clip ListMusicConfig::Next() {
    if (_audioClips.empty()) return nullptr;
    _current = (_current + 1) % static_cast<std::int32_t>(_audioClips.size());
    return _audioClips[_current];
}

bool ListMusicConfig::Equals(const ListMusicConfig* other) const {
    if (!other) return false;
    const auto& theirs = other->_audioClips;
    // Order is ignored, and an empty list equals any other with the same repeat count.
    return _countRepeatedBeforeNext == other->_countRepeatedBeforeNext &&
           std::all_of(_audioClips.begin(), _audioClips.end(), [&](const Clip& c) {
               return std::find(theirs.begin(), theirs.end(), c) != theirs.end();
           });
}
