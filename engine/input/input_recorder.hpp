// Writes down every pointer, touch and key event a run applies, frame by frame, as an input
// script (docs/script-format.md), so that a level played by hand can be kept as its solution and
// any run can be replayed. Positions go onto the 1920 x 1080 reference screen, as scripts have
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/fields.hpp"
#include "engine/input/input.hpp"

namespace Engine {

class InputRecorder {
public:
    // Takes the events `input` applied in the frame that began `seconds` after the run's start.
    void Take(double seconds, const Input& input);
    std::size_t Count() const { return _events.size(); }

    // Writes the script to `path` atomically: an old recording is replaced whole or not at all.
    // False with *error when it cannot be written.
    bool Save(const std::string& path, std::string* error) const;

private:
    std::vector<Json> _events;
};

}  // namespace Engine
