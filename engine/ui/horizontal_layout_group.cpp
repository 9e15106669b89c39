/*
 * Places children in a row from left to right and can set its own width to fit them. In a canvas
 * update FitToChildren runs first, so the width is settled before LayoutChildren divides it;
 * LayoutNow runs both steps for this group alone. Only children that are themselves active and
 * have a RectTransform take part, in child order.
 */
#include "engine/ui/horizontal_layout_group.hpp"

#include <vector>

#include "engine/ui/rect_transform.hpp"
#include "engine/world/component_registry.hpp"

namespace Engine {

NR_COMPONENT(HorizontalLayoutGroup);

namespace {

std::vector<RectTransform*> LaidOutChildren(const Object& o) {
    std::vector<RectTransform*> out;
    for (const Object* child : o.Children())
        if (child->ActiveSelf())
            if (RectTransform* r = child->GetComponent<RectTransform>()) out.push_back(r);
    return out;
}

float RowWidth(const std::vector<RectTransform*>& children, float spacing) {
    float width = 0;
    for (const RectTransform* r : children) width += r->Size().x;
    // There is one gap fewer than children: three of width 100 with spacing 10 take 320. The empty
    // check keeps the unsigned size() - 1 from wrapping round.
    if (!children.empty()) width += spacing * static_cast<float>(children.size() - 1);
    return width;
}

}  // namespace

void HorizontalLayoutGroup::Fields(FieldList& f) {
    f("_padding", _padding)("_spacing", _spacing)("_childAlignment", _childAlignment);
    f("_controlChildHeight", _controlChildHeight)("_fitWidthToChildren", _fitWidthToChildren);
}

void HorizontalLayoutGroup::LayoutNow() {
    FitToChildren();
    LayoutChildren();
}

void HorizontalLayoutGroup::FitToChildren() {
    if (!_fitWidthToChildren) return;
    RectTransform* self = Owner().GetComponent<RectTransform>();
    if (!self) return;
    float width = _padding.Left + _padding.Right + RowWidth(LaidOutChildren(Owner()), _spacing);
    self->SetSize({width, self->Size().y});
}

void HorizontalLayoutGroup::LayoutChildren() {
    const RectTransform* self = Owner().GetComponent<RectTransform>();
    if (!self) return;
    auto children = LaidOutChildren(Owner());
    Vec2 min = self->LocalMin(), size = self->Size();
    float innerW = size.x - _padding.Left - _padding.Right;
    float innerH = size.y - _padding.Top - _padding.Bottom;
    // Heights are set before placing, because the loop below reads them.
    if (_controlChildHeight)
        for (RectTransform* r : children) r->SetSize({r->Size().x, innerH});

    // Values run row by row, three to a row: 5 gives column 2 and row 1, which is right and
    // middle.
    int column = static_cast<int>(_childAlignment) % 3;  // left, centre, right
    int row = static_cast<int>(_childAlignment) / 3;     // upper, middle, lower
    float room = innerW - RowWidth(children, _spacing);
    // With 500 inside and a row of 320, room is 180 and a centred row starts 90 in. A row that is
    // too wide makes room negative, so a centred one sticks out equally on both sides.
    float x = min.x + _padding.Left + room * (column * 0.5f);
    float top = min.y + size.y - _padding.Top;
    for (RectTransform* r : children) {
        Vec2 s = r->Size(), pivot = r->Pivot();
        float childTop = top - (innerH - s.y) * (row * 0.5f);
        // Local y points up and pivot.y is 1 at the top edge. A child 100 wide with pivot.x 0.5
        // and its left edge at 20 gets its pivot at 70.
        r->PlacePivotAt({x + s.x * pivot.x, childTop - s.y * (1 - pivot.y)});
        x += s.x + _spacing;
    }
}

}  // namespace Engine
