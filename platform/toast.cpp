/*
 * Keeps one message and its end time in a ToastView component, which draws itself in the overlay
 * pass. Show finds that component through its object's name or creates it, then overwrites text
 * and time, so a repeated call restarts the two seconds. Drawing and Shown both compare the end
 * time with the world's real time, so they agree on when the message is gone.
 */
#include "platform/toast.hpp"

#include <algorithm>

#include "engine/diag/log.hpp"
#include "engine/draw/overlay.hpp"
#include "engine/draw/renderer.hpp"
#include "engine/world/object.hpp"
#include "engine/world/world.hpp"

namespace Platform {
namespace {

constexpr const char* ObjectName = "Toast";

// Drawn last of all: the overlay pass comes after the scene and every canvas.
class ToastView : public Engine::OverlayDrawer {
public:
    std::string text;
    double until = 0;  // real time of the world at which it goes

    void OnOverlay(Engine::Overlay& overlay) override {
        const double now = overlay.GetWorld().GetTime().RealTime;
        // An expired view only empties its text; the object stays in the world and Show fills it
        // again.
        if (text.empty() || now >= until) {
            text.clear();
            return;
        }
        const Engine::Vec2 screen = overlay.ScreenSize();
        // At a screen height of 1000 the text size is 35; below about 686 the floor of 24 takes
        // over.
        const float size = std::max(24.0f, screen.y * 0.035f);
        const Engine::Vec2 measured =
            overlay.GetRenderer().MeasureText(text, size, screen.x * 0.7f);
        const float padX = size * 0.9f, padY = size * 0.5f;
        const float w = measured.x + 2 * padX, h = measured.y + 2 * padY;
        const Engine::Rect box{(screen.x - w) / 2, screen.y * 0.82f - h / 2, w, h};
        // The last quarter second fades out, so the message does not just blink away.
        const float alpha = static_cast<float>(std::clamp((until - now) / 0.25, 0.0, 1.0));
        overlay.Box({box.x + 4, box.y + 6, box.w, box.h}, {0.25f, 0.14f, 0.05f, 0.35f * alpha});
        overlay.Box(box, {1.0f, 0.93f, 0.72f, 0.96f * alpha});
        overlay.Box({box.x, box.y + box.h - 6, box.w, 6}, {0.93f, 0.55f, 0.13f, alpha});
        overlay.Label({box.x + padX, box.y + padY, measured.x + 1, measured.y + 1}, text, size,
                      {0.36f, 0.2f, 0.06f, alpha}, Engine::TextAlign::Center);
    }
};

ToastView* Find(const Engine::World& world) {
    Engine::Object* object = world.Find(ObjectName);
    return object ? object->GetComponent<ToastView>() : nullptr;
}

}  // namespace

void Toast::Show(Engine::World& world, std::string_view text) {
    Engine::Log::Info("toast: " + std::string(text));
    ToastView* view = Find(world);
    if (!view) {
        Engine::Object* object = world.CreateObject(ObjectName);
        world.KeepAcrossScenes(object);
        view = object->AddComponent<ToastView>();
    }
    view->text = std::string(text);
    view->until = world.GetTime().RealTime + Duration;
}

std::string Toast::Shown(const Engine::World& world) {
    const ToastView* view = Find(world);
    if (!view || view->text.empty() || world.GetTime().RealTime >= view->until) return {};
    return view->text;
}

}  // namespace Platform
