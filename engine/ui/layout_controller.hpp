// Components that size or place rectangles (fitters, layout groups). Each canvas runs the
// enabled ones of its tree in its layout pass: FitToChildren deepest first, then, level by level
// from the top, LayoutSelf of every controller of a level before LayoutChildren of that level;
// then it writes every element's position. Derived classes that override OnEnable or OnDisable
// call these versions, which keep the list the canvases read.
#pragma once

#include <vector>

#include "engine/world/component.hpp"

namespace Engine {

class LayoutController : public Component {
public:
    // Its own size from its children's (a group that wraps its content).
    virtual void FitToChildren() {}
    // Its own rectangle from its parent's (an aspect-ratio fitter).
    virtual void LayoutSelf() {}
    // Its children's rectangles from its own (a layout group).
    virtual void LayoutChildren() {}

    // Every enabled controller on an active object, in the order they were enabled.
    static const std::vector<LayoutController*>& Enabled();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
