// Replays timed pointer, touch and key events from a JSON file (format: docs/script-format.md).
// Positions are given on a 1920 x 1080 reference screen and scaled to the real one, so a
// recording stays valid at any size of the same shape.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.hpp"

namespace Engine {

class InputScript {
public:
    // Null-safe loading: false with *error naming the file, the place and the fault.
    bool Load(const std::string& path, std::string* error);
    bool Parse(const std::string& name, const std::string& text, std::string* error);

    // Where a point of the world (metres) is on the screen now, or nothing without a camera.
    using WorldToScreen = std::function<std::optional<Vec2>(Vec2 world)>;
    // Queues every event due at this frame (frames count from 1) into `input`. Events given in
    // world metres ("world": true) go through `toScreen` at this moment, so that they land on
    // the same spot of the level whatever the camera shows; without it they are dropped.
    void Feed(std::int64_t frame, Input& input, const WorldToScreen& toScreen = {}) const;
    // The last frame with an event (0 for an empty script).
    std::int64_t LastFrame() const { return _events.empty() ? 0 : _events.rbegin()->first; }

private:
    struct Entry {
        InputEvent event;    // position on the reference screen, or in the world
        bool world = false;  // the position is in world metres
        // The reference position as written, scaled in double when played: a recording (which
        // keeps what a whole pixel cannot say in double) replays onto exactly the recorded pixel.
        double x = 0, y = 0;
    };
    std::multimap<std::int64_t, Entry> _events;
};

}  // namespace Engine
