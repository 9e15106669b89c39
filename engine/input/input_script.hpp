// Replays timed pointer, touch and key events from a JSON file (format: docs/script-format.md).
// Positions are given on a 1920 x 1080 reference screen and scaled to the real one, so a
// recording stays valid at any size of the same shape.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/input/input.hpp"

namespace Engine {

class InputScript {
public:
    // Null-safe loading: false with *error naming the file, the place and the fault.
    bool Load(const std::string& path, std::string* error);
    bool Parse(const std::string& name, const std::string& text, std::string* error);

    // Queues every event due at this frame (frames count from 1) into `input`.
    void Feed(std::int64_t frame, Input& input) const;
    // The last frame with an event (0 for an empty script).
    std::int64_t LastFrame() const { return _events.empty() ? 0 : _events.rbegin()->first; }

private:
    std::multimap<std::int64_t, InputEvent> _events;  // positions on the reference screen
};

}  // namespace Engine
