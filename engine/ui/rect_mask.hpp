// Limits the graphics below it to its rectangle, for drawing and for the pointer: a graphic
// wholly outside is neither drawn nor hit, one that straddles the edge is cut there, and a hit
// counts only inside the mask. The rectangle is the mask's bounds on screen (a turned mask cuts
// along its upright bounding box).
#pragma once

#include "engine/world/component.hpp"

namespace Engine {

class RectMask : public Component {
public:
    RectMask() { ++Live(); }
    ~RectMask() override { --Live(); }
    // How many exist, so that drawing can skip looking for them in a scene without any.
    static int Count() { return Live(); }

private:
    static int& Live() {
        static int live = 0;
        return live;
    }
};

}  // namespace Engine
