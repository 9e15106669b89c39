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
    if (!_input) _input = GetWorld().GetSystem<InputSystem>();
    return _input ? _input->State().ScreenSize() : Vec2{1280, 720};
}

float Camera::PixelsPerUnit(Vec2 screenSize) const {
    return screenSize.y / (2 * std::max(_orthographicSize, kSmallestSize));
}

Vec2 Camera::WorldToScreen(Vec2 world, Vec2 screenSize) const {
    const float ppu = PixelsPerUnit(screenSize);
    const Vec2 d = world - Owner().Position();
    return {screenSize.x / 2 + d.x * ppu, screenSize.y / 2 - d.y * ppu};
}

Vec2 Camera::ScreenToWorld(Vec2 screen, Vec2 screenSize) const {
    const float ppu = PixelsPerUnit(screenSize);
    return Owner().Position() +
           Vec2{(screen.x - screenSize.x / 2) / ppu, (screenSize.y / 2 - screen.y) / ppu};
}

void Camera::Fields(FieldList& f) {
    f("_orthographicSize", _orthographicSize)("_background", _background);
}

}  // namespace Engine
