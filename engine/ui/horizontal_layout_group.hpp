// Places its active children in a row, left to right in sibling order, inside its rectangle
// less the padding, with spacing between them; the child alignment places the row when it is
// narrower than the room and each child in the height. Children keep their widths; their
// heights too unless the group controls them. It can also size itself to the row (for the
// content of a scroll view). Inactive children take no room.
#pragma once

#include "engine/ui/layout_controller.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/world/component.hpp"

namespace Engine {

enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
NR_NAMED_ENUM_CODEC(ChildAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                    "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");

// Reference units inside each edge.
struct Padding {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    void Fields(FieldList& f) { f("Left", Left)("Right", Right)("Top", Top)("Bottom", Bottom); }
};

class HorizontalLayoutGroup : public LayoutController {
public:
    const Padding& GetPadding() const { return _padding; }
    void SetPadding(Padding padding) { _padding = padding; }
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    ChildAlignment Alignment() const { return _childAlignment; }
    void SetAlignment(ChildAlignment alignment) { _childAlignment = alignment; }
    bool ControlChildHeight() const { return _controlChildHeight; }
    void SetControlChildHeight(bool control) { _controlChildHeight = control; }
    bool FitWidthToChildren() const { return _fitWidthToChildren; }
    void SetFitWidthToChildren(bool fit) { _fitWidthToChildren = fit; }

    // Sizes and places at once (after children were added, before the next layout pass).
    void LayoutNow();

    void FitToChildren() override;
    void LayoutChildren() override;
    void Fields(FieldList& fields) override;

private:
    Padding _padding;
    float _spacing = 0;  // reference units between neighbours
    ChildAlignment _childAlignment = ChildAlignment::UpperLeft;
    bool _controlChildHeight = false;
    bool _fitWidthToChildren = false;
};

}  // namespace Engine
