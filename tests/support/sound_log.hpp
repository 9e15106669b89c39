// What the world's channels have started, in order: the audio controller's and those of objects
// that carry their own sound (an explosion), read after every frame, so a test can ask whether an
// action was heard after the one-shot channel of it has already gone.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_controller.hpp"
#include "engine/audio/audio_channel.hpp"
#include "engine/world/object.hpp"
#include "engine/world/weak.hpp"
#include "engine/world/world.hpp"

namespace Tests {

// Whether a channel of the controller plays `clip` now.
inline bool Sounding(const std::string& clip) {
    Engine::Object* controller = AudioController::Object();
    if (!controller) return false;
    for (auto* c : controller->GetComponents<Engine::AudioChannel>())
        if (c->IsPlaying() && c->Clip() && c->Clip()->Path() == clip) return true;
    return false;
}

class SoundLog {
public:
    // Notes every clip that a channel of `world` plays now and did not play at the last look.
    void Poll(const Engine::World& world) {
        std::erase_if(_seen, [](const auto& s) { return !s.first; });
        std::vector<Engine::AudioChannel*> channels;
        for (Engine::Object* root : world.Roots())
            for (auto* channel : root->GetComponentsInChildren<Engine::AudioChannel>())
                channels.push_back(channel);
        for (Engine::AudioChannel* channel : channels) {
            if (!channel->IsPlaying() || !channel->Clip()) continue;
            const std::string& path = channel->Clip()->Path();
            auto it = std::find_if(_seen.begin(), _seen.end(),
                                   [&](const auto& s) { return s.first.Get() == channel; });
            if (it == _seen.end()) {
                _seen.emplace_back(channel, path);
            } else if (it->second != path) {
                it->second = path;
            } else {
                continue;
            }
            _heard.push_back(path);
        }
    }
    bool Heard(const std::string& path) const {
        return std::find(_heard.begin(), _heard.end(), path) != _heard.end();
    }
    const std::vector<std::string>& All() const { return _heard; }
    void Forget() { _heard.clear(); }

private:
    std::vector<std::pair<Engine::Weak<Engine::AudioChannel>, std::string>> _seen;
    std::vector<std::string> _heard;
};

}  // namespace Tests
