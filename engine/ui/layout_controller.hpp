// Components that size or place rectangles (fitters, layout groups). The canvas calls them in
// its layout pass, before writing positions: FitToChildren bottom-up (children first), then
// LayoutSelf and LayoutChildren top-down, each on active, enabled components only.
#pragma once

namespace Engine {

class LayoutController {
public:
    virtual ~LayoutController() = default;
    // Its own size from its children's (a group that wraps its content).
    virtual void FitToChildren() {}
    // Its own rectangle from its parent's (an aspect-ratio fitter).
    virtual void LayoutSelf() {}
    // Its children's rectangles from its own (a layout group).
    virtual void LayoutChildren() {}
};

}  // namespace Engine
