/*
 * Finds the scene's camera and converts between world units and screen pixels. The conversions all
 * rest on Frame, which reduces either mode, following the object or fitting an area, to a world
 * centre and a scale; a change to framing made there reaches the view box and both point mappings
 * together. Frame is computed anew on each call, so setters need no refresh afterwards.
 */
#include "engine/draw/camera.hpp"

#include <algorithm>

#include "engine/draw/draw_fields.hpp"
#include "engine/input/input.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

// A camera set to nothing (or less) would divide by zero.
constexpr float kSmallestSize = 1e-4f;

// An object's own components come before its children, and an inactive object rules out its whole
// subtree.
Camera* FirstCamera(const Object& o) {
    if (!o.ActiveInHierarchy()) return nullptr;
    for (const auto& c : o.Components())
        if (auto* camera = dynamic_cast<Camera*>(c.get()); camera && camera->IsActiveAndEnabled())
            return camera;
    for (const Object* child : o.Children())
        if (Camera* camera = FirstCamera(*child)) return camera;
    return nullptr;
}

}  // namespace

NR_COMPONENT(Camera);

Camera* Camera::Main() {
    const World* world = World::Current();
    return world ? Main(*world) : nullptr;
}

Camera* Camera::Main(const World& world) {
    for (const Object* root : world.Roots())
        if (Camera* camera = FirstCamera(*root)) return camera;
    return nullptr;
}

Vec2 Camera::ScreenSize() const {
    // Looked up again on each call until an input system is found; without one the size is taken
    // as 1280x720.
    if (!_input) _input = GetWorld().GetSystem<InputSystem>();
    return _input ? _input->State().ScreenSize() : Vec2{1280, 720};
}

Camera::Framing Camera::Frame(Vec2 screen) const {
    // With a size of 5 on a screen 1080 high the scale is 1080 / 10 = 108 pixels per unit.
    if (_fitArea.Empty() || screen.x <= 0 || screen.y <= 0)
        return {Owner().Position(), screen.y / (2 * std::max(_orthographicSize, kSmallestSize))};
    const float k = screen.y / kFitReferenceHeight;
    const Vec2 roomMin{_fitInsets.left * k, _fitInsets.bottom * k};  // from the bottom left
    // Insets wider than the screen leave a pixel of room rather than a negative scale.
    const Vec2 room{std::max(screen.x - (_fitInsets.left + _fitInsets.right) * k, 1.0f),
                    std::max(screen.y - (_fitInsets.top + _fitInsets.bottom) * k, 1.0f)};
    const Vec2 size{std::max(_fitArea.Size().x, kSmallestSize),
                    std::max(_fitArea.Size().y, kSmallestSize)};
    // The tighter axis decides, so the whole area fits. A 20x10 area on 1920x1080 with a bottom
    // inset of 80 has room 1920x1000: min(96, 100) = 96.
    const float ppu = std::min(room.x / size.x, room.y / size.y);
    const Vec2 align{std::clamp(_fitAlign.x, 0.0f, 1.0f), std::clamp(_fitAlign.y, 0.0f, 1.0f)};
    const Vec2 areaMin = roomMin + (room - size * ppu).Scaled(align);
    // `areaMin` is in pixels from the bottom left with y up, like the world, so no flip is needed.
    // In that example, with align.y 0 and the area's bottom at 0, the centre's y is (540 - 80) /
    // 96, about 4.79.
    return {_fitArea.min + (screen * 0.5f - areaMin) / ppu, ppu};
}

float Camera::PixelsPerUnit(Vec2 screenSize) const {
    return Frame(screenSize).pixelsPerUnit;
}

Vec2 Camera::Center(Vec2 screenSize) const {
    return Frame(screenSize).center;
}

WorldBox Camera::View(Vec2 screenSize) const {
    const Framing f = Frame(screenSize);
    return WorldBox::Around(f.center, screenSize / f.pixelsPerUnit);
}

Vec2 Camera::WorldToScreen(Vec2 world, Vec2 screenSize) const {
    const Framing f = Frame(screenSize);
    const Vec2 d = world - f.center;
    return {screenSize.x / 2 + d.x * f.pixelsPerUnit, screenSize.y / 2 - d.y * f.pixelsPerUnit};
}

// The exact inverse of WorldToScreen, flip of y included; both must be given the same screen size
// for a point to come back to itself.
Vec2 Camera::ScreenToWorld(Vec2 screen, Vec2 screenSize) const {
    const Framing f = Frame(screenSize);
    return f.center + Vec2{(screen.x - screenSize.x / 2) / f.pixelsPerUnit,
                           (screenSize.y / 2 - screen.y) / f.pixelsPerUnit};
}

void Camera::Fields(FieldList& f) {
    // A camera that sees nothing would draw every picture beyond any size.
    f("_orthographicSize", _orthographicSize, FieldRange::Above(0))("_background", _background)(
        "_fitArea", _fitArea)("_fitInsets", _fitInsets)("_fitAlign", _fitAlign);
}

}  // namespace Engine
