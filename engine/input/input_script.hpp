// Replays timed pointer, touch and key events from a JSON file (format: docs/script-format.md).
// Positions are given on a 1920 x 1080 reference screen and scaled to the real one, so a
// recording stays valid at any size of the same shape; or as points of the scene's world,
// mapped through its camera when they are played, so that they hold on a screen of any shape.
#pragma once

#include <functional>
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

    // Queues every event due at this frame (frames count from 1) into `input`. World points
    // go through `worldToScreen` (screen pixels); without it they are dropped with a log line.
    using WorldToScreen = std::function<bool(Vec2 world, Vec2& screen)>;
    void Feed(std::int64_t frame, Input& input, const WorldToScreen& worldToScreen = {}) const;
    // The last frame with an event (0 for an empty script).
    std::int64_t LastFrame() const { return _events.empty() ? 0 : _events.rbegin()->first; }

private:
public:
    struct Point {
        double x = 0, y = 0;
    };

private:
    struct Scripted {
        InputEvent event;
        bool world = false;
        Point at;  // on the reference screen, or in the world
    };
    std::multimap<std::int64_t, Scripted> _events;
};

}  // namespace Engine
