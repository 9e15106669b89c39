#include "engine/ui/canvas.hpp"

#include "engine/core/component_registry.hpp"
#include "engine/core/world.hpp"
#include "engine/data/fields.hpp"
#include "engine/draw/renderer.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout_controller.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Engine {

NR_COMPONENT(Canvas);
NR_COMPONENT(RectMask);

namespace {

template <class Fn>
void ForControllers(const Object& o, Fn fn) {
    for (const auto& c : o.Components())
        if (auto* lc = dynamic_cast<LayoutController*>(c.get()); lc && c->IsActiveAndEnabled())
            fn(*lc);
}

void FitPass(const Object& o) {
    if (!o.ActiveInHierarchy()) return;
    for (const Object* child : o.Children()) FitPass(*child);
    ForControllers(o, [](LayoutController& lc) { lc.FitToChildren(); });
}

void LayoutPass(const Object& o) {
    if (!o.ActiveInHierarchy()) return;
    ForControllers(o, [](LayoutController& lc) { lc.LayoutSelf(); });
    if (const RectTransform* r = o.GetComponent<RectTransform>()) r->Sync();
    ForControllers(o, [](LayoutController& lc) { lc.LayoutChildren(); });
    for (const Object* child : o.Children()) LayoutPass(*child);
}

void Walk(const Object& o, bool clipped, Rect clip,
          const std::function<void(const Canvas::Visit&)>& visitor) {
    if (!o.ActiveInHierarchy()) return;
    for (const auto& c : o.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled())
            visitor({g, clipped, clip});
    if (const RectMask* mask = o.GetComponent<RectMask>(); mask && mask->Enabled()) {
        if (const RectTransform* r = o.GetComponent<RectTransform>()) {
            Rect area = Bounds(r->ScreenGeometry());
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

void Canvas::SetReferenceResolution(Vec2 resolution) {
    _referenceResolution = resolution;
}

Vec2 Canvas::ScreenSize() const {
    if (InputSystem* input = GetWorld().GetSystem<InputSystem>())
        return input->State().ScreenSize();
    if (_rendererSize.x > 0 && _rendererSize.y > 0) return _rendererSize;
    return _referenceResolution;
}

float Canvas::ScaleFactor() const {
    float h = ScreenSize().y;
    return _referenceResolution.y > 0 && h > 0 ? h / _referenceResolution.y : 1.0f;
}

Vec2 Canvas::ReferenceSize() const {
    Vec2 screen = ScreenSize();
    float k = ScaleFactor();
    return {screen.x / k, screen.y / k};
}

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
    for (const Object* o = Owner().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::UpdateLayout() {
    FitPass(Owner());
    LayoutPass(Owner());
}

void Canvas::VisitGraphics(const std::function<void(const Visit&)>& visitor) const {
    Walk(Owner(), false, {}, visitor);
}

void Canvas::Draw(Renderer& renderer, const Camera*) {
    if (!IsRoot()) return;
    _rendererSize = renderer.ScreenSize();
    UpdateLayout();
    VisitGraphics([&](const Visit& v) {
        const RectTransform* r = v.graphic->GetRectTransform();
        if (!r) return;
        if (v.clipped && !Overlaps(Bounds(r->ScreenGeometry()), v.clip)) return;
        v.graphic->DrawGraphic(renderer, *this);
    });
}

}  // namespace Engine
