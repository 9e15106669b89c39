/*
 * Turns anchors, pivot, anchored position and size delta into a local position on the owning
 * object, and converts points between local, canvas and screen space. Cached() resolves the
 * canvas, the parent and the size; Sync() builds on it to write the position, and Absorb() first
 * folds outside moves into the anchored position. A shared layout version makes cached rectangles
 * stale, while a per-rectangle serial tells Sync() whether its last write still holds. Methods
 * ending in Unsynced read object transforms as they are, so SyncChain() has to run before them.
 */
#include "engine/ui/rect_transform.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/data/fields.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/world/component_registry.hpp"

namespace Engine {

NR_COMPONENT(RectTransform);

namespace {

Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

// A canvas-space point in the space of `o`, undoing the transforms from just below `stop`
// down to `o`, top first.
Vec2 IntoObject(const Object* o, const Object* stop, Vec2 p) {
    if (!o || o == stop) return p;
    p = IntoObject(o->Parent(), stop, p);
    // Reverses ToCanvasUnsynced, which scales, rotates and then moves: the move is taken off
    // first, then the turn, then the scale.
    p = (p - o->LocalPosition()).Rotated(-o->LocalRotation());
    Vec2 s = o->LocalScale();
    // An axis scaled to zero has no inverse, so its coordinate becomes 0 instead of a division by
    // zero.
    return {s.x != 0 ? p.x / s.x : 0, s.y != 0 ? p.y / s.y : 0};
}

}  // namespace

Rect Bounds(const ScreenBox& box) {
    const Rect& r = box.rect;
    if (box.degrees == 0) return r;
    Vec2 pivot{r.x + box.pivot.x * r.w, r.y + box.pivot.y * r.h};
    float minX = pivot.x, maxX = pivot.x, minY = pivot.y, maxY = pivot.y;
    for (Vec2 corner :
         {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
        // Screen y points down, so a counter-clockwise turn on screen is clockwise in these
        // coordinates.
        Vec2 p = pivot + (corner - pivot).Rotated(-box.degrees);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that are apart give a negative difference here, clamped to zero: spans 0..10 and
    // 15..20 yield x 15, width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Overlaps(Rect a, Rect b) {
    // Strict comparisons, so rectangles that merely share an edge do not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void RectTransform::Fields(FieldList& f) {
    f("_anchorMin", _anchorMin)("_anchorMax", _anchorMax)("_pivot", _pivot)(
        "_anchoredPosition", _anchoredPosition)("_sizeDelta", _sizeDelta);
}

namespace {
std::uint64_t& LayoutVersion() {
    // Starts at 1 while a new cache holds 0, so the first Cached() call on a rectangle computes
    // it.
    static std::uint64_t version = 1;
    return version;
}
}  // namespace

void RectTransform::InvalidateLayout() {
    ++LayoutVersion();
}

void RectTransform::OnCreate() {
    InvalidateLayout();
    // Descendants may have been laid out without this rectangle as their parent, so they are
    // placed again too.
    SyncSubtree();
}

void RectTransform::OnEnable() {
    InvalidateLayout();
    Sync();
}

const RectTransform::Cache& RectTransform::Cached() const {
    Cache& c = _cache;
    const Object& o = Owner();
    // The canvas pointer is followed only after both versions match; a stale cache is recomputed
    // without touching the old pointer.
    if (c.layoutVersion == LayoutVersion() && c.transformVersion == o.TransformVersion() &&
        (!c.canvas || c.canvas->ScreenSize() == c.screen))
        return c;
    c.layoutVersion = LayoutVersion();
    c.transformVersion = o.TransformVersion();
    c.canvas = nullptr;
    // No early exit: a later, higher canvas replaces an earlier one, which leaves the outermost.
    for (const Object* a = &o; a; a = a->Parent())
        if (Canvas* found = a->GetComponent<Canvas>()) c.canvas = found;
    c.screen = c.canvas ? c.canvas->ScreenSize() : Vec2{};
    const Canvas* own = o.GetComponent<Canvas>();
    c.canvasRoot = own && own == c.canvas;
    const Object* parent = o.Parent();
    c.parentCanvas = nullptr;
    c.parentRect = nullptr;
    if (parent) {
        Canvas* pc = parent->GetComponent<Canvas>();
        // A nested canvas on the parent is not the root one, so that parent counts as an ordinary
        // rectangle.
        if (pc && pc == c.canvas)
            c.parentCanvas = pc;
        else
            c.parentRect = parent->GetComponent<RectTransform>();
    }
    if (c.canvasRoot) {
        c.size = c.canvas->ReferenceSize();
    } else {
        // Size() of the parent goes through its own Cached(), so stale ancestors are recomputed on
        // the way. With anchors 0 to 1, a parent 800 wide and a delta of -20, the width is 800 -
        // 20 = 780.
        Vec2 parentSize = c.parentCanvas ? c.parentCanvas->ReferenceSize()
                          : c.parentRect ? c.parentRect->Size()
                                         : Vec2{};
        c.size = (_anchorMax - _anchorMin).Scaled(parentSize) + _sizeDelta;
    }
    ++c.serial;
    return c;
}

Canvas* RectTransform::GetCanvas() const {
    return Cached().canvas;
}

void RectTransform::ParentRect(Vec2& min, Vec2& size) const {
    const Cache& c = Cached();
    min = size = {};
    if (c.parentCanvas) {
        size = c.parentCanvas->ReferenceSize();
        // The root canvas has its pivot at the centre, so its bottom-left corner is minus half its
        // size.
        min = size * -0.5f;
    } else if (c.parentRect) {
        size = c.parentRect->Size();
        min = c.parentRect->LocalMin();
    }
}

Vec2 RectTransform::Pivot() const {
    return IsCanvasRoot() ? Vec2{0.5f, 0.5f} : _pivot;
}

Vec2 RectTransform::Size() const {
    return Cached().size;
}

Vec2 RectTransform::LocalMin() const {
    return -Pivot().Scaled(Size());
}

Vec2 RectTransform::ParentSize() const {
    Vec2 min, size;
    ParentRect(min, size);
    return size;
}

Vec2 RectTransform::AnchorReference() const {
    Vec2 min, size;
    ParentRect(min, size);
    // Stretched anchors are blended by the pivot. Parent 800 wide with a centred pivot (min -400),
    // anchors 0.25 to 0.75, pivot 0: -400 + 0.25 × 800 = -200.
    return min + Lerp(_anchorMin, _anchorMax, _pivot).Scaled(size);
}

void RectTransform::PlacePivotAt(Vec2 point) {
    SetAnchoredPosition(point - AnchorReference());
}

void RectTransform::Absorb() const {
    // Before the first write there is nothing to compare with, so the object's position is not
    // taken as a move.
    if (!_hasWritten || IsCanvasRoot()) return;
    Vec2 now = Owner().LocalPosition();
    if (now != _written) {
        _anchoredPosition += now - _written;
        _written = now;
    }
}

void RectTransform::Sync() const {
    const Cache& c = Cached();
    if (c.canvasRoot) return;
    Object& owner = const_cast<Object&>(Owner());
    // Nothing it depends on changed since the last write, and nobody moved the object.
    if (_hasWritten && _syncedSerial == c.serial && owner.LocalPosition() == _written) return;
    // Must come before the position is computed, or a move made from outside would be overwritten.
    Absorb();
    Vec2 local = AnchorReference() + _anchoredPosition;
    if (owner.LocalPosition() != local) owner.SetLocalPosition(local);
    _written = local;
    _hasWritten = true;
    // Asked for again because the write may have made the cache stale; keeping an older serial
    // would defeat the early return next time.
    _syncedSerial = Cached().serial;
}

void RectTransform::SyncChain() const {
    // Parents first, through the cached links (a rectangle's layout ends where they do).
    if (const RectTransform* parent = Cached().parentRect) parent->SyncChain();
    Sync();
}

namespace {
void SyncTree(const Object& o) {
    // The parent is placed before its children, and objects without a rectangle are still walked
    // through.
    if (const RectTransform* r = o.GetComponent<RectTransform>()) r->Sync();
    for (const Object* child : o.Children()) SyncTree(*child);
}
}  // namespace

void RectTransform::SyncSubtree() const {
    SyncTree(Owner());
}

void RectTransform::Changed() {
    InvalidateLayout();
    SyncSubtree();
}

Vec2 RectTransform::AnchoredPosition() const {
    Absorb();
    return _anchoredPosition;
}

void RectTransform::SetAnchorMin(Vec2 anchor) {
    Absorb();
    if (_anchorMin == anchor) return;
    _anchorMin = anchor;
    Changed();
}

void RectTransform::SetAnchorMax(Vec2 anchor) {
    Absorb();
    if (_anchorMax == anchor) return;
    _anchorMax = anchor;
    Changed();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Absorb();
    if (_anchorMin == min && _anchorMax == max) return;
    _anchorMin = min;
    _anchorMax = max;
    Changed();
}

void RectTransform::SetPivot(Vec2 pivot) {
    Absorb();
    if (_pivot == pivot) return;
    _pivot = pivot;
    Changed();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    // Settles a pending move first. If the object went from 10 to 15 and 0 is set here, Sync()
    // would otherwise add those 5 to the new value.
    Absorb();
    if (_anchoredPosition == position) return;
    _anchoredPosition = position;
    // Its place, not the layout: no size, parent or canvas depends on it, and its children
    // ride along with its object. Only it is written again (an element that slides or follows
    // something every frame leaves every other element's layout cached).
    ++_cache.serial;
    Sync();
}

void RectTransform::SetSizeDelta(Vec2 delta) {
    Absorb();
    if (_sizeDelta == delta) return;
    _sizeDelta = delta;
    Changed();
}

void RectTransform::SetSize(Vec2 size) {
    // Width 780 with delta -20, asked for 500: -20 + 500 - 780 = -300, and 800 - 300 gives 500.
    SetSizeDelta(_sizeDelta + size - Size());
}

Vec2 RectTransform::ToCanvasUnsynced(Vec2 local) const {
    const Canvas* canvas = GetCanvas();
    const Object* stop = canvas ? &canvas->Owner() : nullptr;
    // Stops below the canvas object, whose own transform is not applied; without a canvas it runs
    // to the topmost object.
    for (const Object* o = &Owner(); o && o != stop; o = o->Parent())
        local = local.Scaled(o->LocalScale()).Rotated(o->LocalRotation()) + o->LocalPosition();
    return local;
}

Vec2 RectTransform::FromCanvasUnsynced(Vec2 p) const {
    const Canvas* canvas = GetCanvas();
    return IntoObject(&Owner(), canvas ? &canvas->Owner() : nullptr, p);
}

Vec2 RectTransform::ToCanvas(Vec2 local) const {
    SyncChain();
    return ToCanvasUnsynced(local);
}

Vec2 RectTransform::FromCanvas(Vec2 canvasPoint) const {
    SyncChain();
    return FromCanvasUnsynced(canvasPoint);
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    const Canvas* canvas = GetCanvas();
    return FromCanvas(canvas ? canvas->ScreenToCanvas(screen) : Vec2{screen.x, -screen.y});
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
    const Canvas* canvas = GetCanvas();
    Vec2 c = ToCanvas(local);
    return canvas ? canvas->CanvasToScreen(c) : Vec2{c.x, -c.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 p = ScreenToLocal(screen);
    Vec2 min = LocalMin(), size = Size();
    // Tested in local space, so turned and scaled elements are hit by their real shape. The left
    // and bottom edges count, the right and top do not, so neighbours sharing an edge are not both
    // hit.
    return p.x >= min.x && p.x < min.x + size.x && p.y >= min.y && p.y < min.y + size.y;
}

ScreenBox RectTransform::ScreenGeometry() const {
    SyncChain();
    return GeometryUnsynced();
}

ScreenBox RectTransform::GeometryUnsynced() const {
    const Canvas* canvas = GetCanvas();
    const Object* stop = canvas ? &canvas->Owner() : nullptr;
    Vec2 scale{1, 1};
    float degrees = 0;
    for (const Object* o = &Owner(); o && o != stop; o = o->Parent()) {
        scale = scale.Scaled(o->LocalScale());
        degrees += o->LocalRotation();
    }
    float k = canvas ? canvas->ScaleFactor() : 1.0f;
    // The local origin is the pivot, so this is where the pivot lands.
    Vec2 c = ToCanvasUnsynced({0, 0});
    Vec2 at = canvas ? canvas->CanvasToScreen(c) : Vec2{c.x, -c.y};
    Vec2 size = Size(), pivot = Pivot();
    // A negative scale mirrors the box about the pivot.
    if (scale.x < 0) pivot.x = 1 - pivot.x;
    if (scale.y < 0) pivot.y = 1 - pivot.y;
    float w = std::fabs(size.x * scale.x) * k, h = std::fabs(size.y * scale.y) * k;
    ScreenBox box;
    // Screen y points down, so the top edge lies (1 - pivot.y) of the height above the pivot:
    // pivot.y 0.25, height 100 and pivot at 300 put the top at 225.
    box.rect = {at.x - pivot.x * w, at.y - (1 - pivot.y) * h, w, h};
    box.degrees = degrees;
    box.pivot = {pivot.x, 1 - pivot.y};
    box.flipX = scale.x < 0;
    return box;
}

}  // namespace Engine
