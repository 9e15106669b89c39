/*
 * Scales reference units to the screen, lays out a subtree of UI elements and draws its graphics.
 * Draw on a root canvas first records the renderer's size, then runs UpdateLayout, then visits the
 * graphics through Walk, so geometry is written before it is read. Enabled canvases of every world
 * share one list, which InDrawOrder filters by world and sorts. Enabling, disabling, destroying or
 * resizing a canvas invalidates the layout.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <optional>

#include "engine/data/fields.hpp"
#include "engine/draw/renderer.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout_controller.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Engine {

NR_COMPONENT(Canvas);
NR_COMPONENT(RectMask);

namespace {

// Syncs a parent before its children and skips the whole subtree of an inactive object.
void SyncTree(const Object& o) {
    if (!o.ActiveInHierarchy()) return;
    if (const RectTransform* r = o.GetComponent<RectTransform>()) r->Sync();
    for (const Object* child : o.Children()) SyncTree(*child);
}

// Holds raw pointers, so a canvas must leave the list in OnDisable before it goes. As a local
// static the list exists by the time the first canvas is added.
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> list;
    return list;
}

// Sibling indices from the root down: comparing them orders objects as a depth-first walk.
std::vector<int> HierarchyKey(const Object& o) {
    std::vector<int> key;
    for (const Object* a = &o; a; a = a->Parent()) key.push_back(a->SiblingIndex());
    // Collected from the object upwards, hence the reversal. The key {0,2} sorts before {0,2,1},
    // and both before {0,3}: a parent comes ahead of its children, and its subtree ahead of its
    // next sibling.
    std::reverse(key.begin(), key.end());
    return key;
}

int Depth(const Object& o) {
    int depth = 0;
    for (const Object* p = o.Parent(); p; p = p->Parent()) ++depth;
    return depth;
}

// clip and clipped are passed by value, so a mask narrows only the branch below it and not its
// siblings. The object's own graphics are visited before its mask is applied, so a mask does not
// cut graphics on the same object.
void Walk(const Object& o, bool clipped, Rect clip,
          const std::function<void(const Canvas::Visit&)>& visitor) {
    if (!o.ActiveInHierarchy()) return;
    for (const auto& c : o.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled())
            visitor({g, clipped, clip});
    // The count spares every object a component lookup while it is zero.
    const RectMask* mask = RectMask::Count() > 0 ? o.GetComponent<RectMask>() : nullptr;
    if (mask && mask->Enabled()) {
        if (const RectTransform* r = o.GetComponent<RectTransform>()) {
            Rect area = Bounds(r->ScreenGeometry());
            // The outermost mask sets the area and deeper ones can only shrink it: a mask over x 0
            // to 100 with one over 50 to 150 inside it leaves 50 to 100.
            clip = clipped ? Intersect(clip, area) : area;
            clipped = true;
        }
    }
    for (const Object* child : o.Children()) Walk(*child, clipped, clip, visitor);
}

}  // namespace

void Canvas::Fields(FieldList& f) {
    f("_referenceResolution", _referenceResolution)("_layer", _layer);
}

void Canvas::OnCreate() {
    if (!Owner().GetComponent<RectTransform>()) Owner().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    EnabledCanvases().push_back(this);
    RectTransform::InvalidateLayout();
}

void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
    RectTransform::InvalidateLayout();
}

std::vector<Canvas*> Canvas::InDrawOrder(const World& world) {
    struct Entry {
        Canvas* canvas;
        std::vector<int> key;
    };
    std::vector<Entry> entries;
    for (Canvas* c : EnabledCanvases())
        if (&c->GetWorld() == &world && c->IsRoot())
            entries.push_back({c, HierarchyKey(c->Owner())});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->Layer() != b.canvas->Layer()) return a.canvas->Layer() < b.canvas->Layer();
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    for (const Entry& e : entries) out.push_back(e.canvas);
    return out;
}

void Canvas::OnDestroy() {
    RectTransform::InvalidateLayout();
}

void Canvas::SetReferenceResolution(Vec2 resolution) {
    _referenceResolution = resolution;
    RectTransform::InvalidateLayout();
}

Vec2 Canvas::ScreenSize() const {
    // Only a found system is remembered. While there is none, each call looks again, so an input
    // system added later takes over.
    if (!_input) _input = GetWorld().GetSystem<InputSystem>();
    if (_input) return _input->State().ScreenSize();
    if (_rendererSize.x > 0 && _rendererSize.y > 0) return _rendererSize;
    return _referenceResolution;
}

float Canvas::ScaleFactor() const {
    float h = ScreenSize().y;
    // A reference height of 1080 on a screen 2160 high gives 2. The fallback of 1 keeps the
    // divisions by the factor in ReferenceSize and ScreenToCanvas away from zero.
    return _referenceResolution.y > 0 && h > 0 ? h / _referenceResolution.y : 1.0f;
}

Vec2 Canvas::ReferenceSize() const {
    Vec2 screen = ScreenSize();
    float k = ScaleFactor();
    return {screen.x / k, screen.y / k};
}

// Screen y runs down from the top, so y is subtracted. On a 3840x2160 screen with reference height
// 1080, (100, 50) becomes (1920 + 200, 1080 - 100) = (2120, 980). ScreenToCanvas is the exact
// inverse, and the two must change together.
Vec2 Canvas::CanvasToScreen(Vec2 p) const {
    Vec2 screen = ScreenSize();
    float k = ScaleFactor();
    return {screen.x * 0.5f + p.x * k, screen.y * 0.5f - p.y * k};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
    Vec2 screen = ScreenSize();
    float k = ScaleFactor();
    return {(p.x - screen.x * 0.5f) / k, (screen.y * 0.5f - p.y) / k};
}

bool Canvas::IsRoot() const {
    // Starts at the parent, so the canvas does not find itself. Whether the outer canvas is
    // enabled is not asked.
    for (const Object* o = Owner().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

// Sorts this canvas's controllers by depth, fits sizes from the bottom up, lays out from the top
// down, and writes the positions last, when no controller will change them any more.
void Canvas::UpdateLayout() {
    struct Entry {
        int depth;
        LayoutController* controller;
    };
    std::vector<Entry> mine;
    for (LayoutController* lc : LayoutController::Enabled()) {
        const RectTransform* r = lc->Owner().GetComponent<RectTransform>();
        if (r && r->GetCanvas() == this) mine.push_back({Depth(lc->Owner()), lc});
    }
    // Stable, so controllers at the same depth keep the order in which Enabled() lists them.
    std::stable_sort(mine.begin(), mine.end(),
                     [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
    // Handlers may switch controllers off meanwhile; they are skipped from then on.
    auto live = [](const Entry& e) { return e.controller->IsActiveAndEnabled(); };
    // Deepest first, because a fitted parent sums up child sizes that must already be final.
    for (auto it = mine.rbegin(); it != mine.rend(); ++it)
        if (live(*it)) it->controller->FitToChildren();
    for (std::size_t level = 0; level < mine.size();) {
        std::size_t end = level;
        while (end < mine.size() && mine[end].depth == mine[level].depth) ++end;
        // Within a level every controller settles its own rectangle before any places its
        // children. The next level then starts from what its parents have set.
        for (std::size_t i = level; i < end; ++i)
            if (live(mine[i])) mine[i].controller->LayoutSelf();
        for (std::size_t i = level; i < end; ++i)
            if (live(mine[i])) mine[i].controller->LayoutChildren();
        level = end;
    }
    SyncTree(Owner());
}

void Canvas::VisitGraphics(const std::function<void(const Visit&)>& visitor) const {
    Walk(Owner(), false, {}, visitor);
}

void Canvas::Draw(Renderer& renderer, const Camera*) {
    if (!IsRoot()) return;
    if (renderer.ScreenSize() != _rendererSize) {
        // Recorded before UpdateLayout, since ScreenSize falls back on it in a world without an
        // input system.
        _rendererSize = renderer.ScreenSize();
        RectTransform::InvalidateLayout();
    }
    UpdateLayout();
    // Graphics below a mask are cut at its edge; the limit is set only when it changes.
    std::optional<Rect> clip;
    VisitGraphics([&](const Visit& v) {
        const RectTransform* r = v.graphic->GetRectTransform();
        if (!r) return;
        // Graphics wholly outside the mask are skipped before any clip change is made for them.
        if (v.clipped && !Overlaps(Bounds(r->ScreenGeometry()), v.clip)) return;
        const std::optional<Rect> wanted = v.clipped ? std::optional<Rect>(v.clip) : std::nullopt;
        if (wanted != clip) renderer.SetClip(clip = wanted);
        v.graphic->DrawGraphic(renderer, *this);
    });
    // A limit left set would also cut whatever the renderer draws next.
    if (clip) renderer.SetClip(std::nullopt);
}

}  // namespace Engine
