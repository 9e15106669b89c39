// A headless world for UI tests: input and event systems, a screen size, helpers that build
// elements on a canvas, feed pointer events frame by frame and draw the way the drawing system
// does (roots in order, children in sibling order, layer by layer).
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/drawable.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/world.hpp"
#include "recording_renderer.hpp"

namespace Engine::Testing {

class UiWorld {
public:
    explicit UiWorld(Vec2 screen = {1920, 1080}) : Recorder(screen) {
        InputState =
            &static_cast<InputSystem*>(Scene.AddSystem(std::make_unique<InputSystem>()))->State();
        Events = static_cast<EventSystem*>(Scene.AddSystem(std::make_unique<EventSystem>()));
        InputState->SetScreenSize(screen);
        CanvasObject = Scene.CreateObject("Canvas");
        Root = CanvasObject->AddComponent<Canvas>();
    }

    void SetScreen(Vec2 screen) {
        InputState->SetScreenSize(screen);
        Recorder = RecordingRenderer(screen);
    }

    // An element: a RectTransform with anchors at `anchor` (both corners), centred pivot.
    RectTransform* Element(const std::string& name, Object* parent, Vec2 anchoredPosition,
                           Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
        Object* o = Scene.CreateObject(name, parent ? parent : CanvasObject);
        auto* r = o->AddComponent<RectTransform>();
        r->SetAnchors(anchor, anchor);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(anchoredPosition);
        return r;
    }
    // An element with an UiImage that takes the pointer.
    UiImage* Picture(const std::string& name, Object* parent, Vec2 anchoredPosition, Vec2 size) {
        return Element(name, parent, anchoredPosition, size)->Owner().AddComponent<UiImage>();
    }

    void Frame(double seconds = 1.0 / 60) { Scene.RunFrame(seconds); }

    // Mouse: one event per frame, as a player's hand would give them.
    void Press(Vec2 at) { Send(InputEvent::Type::PointerDown, at); }
    void MoveTo(Vec2 at) { Send(InputEvent::Type::PointerMove, at); }
    void Release(Vec2 at) { Send(InputEvent::Type::PointerUp, at); }
    void Touch(InputEvent::Type type, int id, Vec2 at) {
        InputEvent e;
        e.type = type;
        e.touchId = id;
        e.position = at;
        InputState->Queue(e);
        Frame();
    }
    // Several events in one frame.
    void Queue(InputEvent::Type type, Vec2 at) {
        InputEvent e;
        e.type = type;
        e.position = at;
        InputState->Queue(e);
    }

    std::vector<DrawCall>& Draw() {
        Recorder.Calls.clear();
        std::vector<Drawable*> drawables;
        for (Object* root : Scene.Roots()) Collect(*root, drawables);
        std::stable_sort(
            drawables.begin(), drawables.end(),
            [](const Drawable* a, const Drawable* b) { return a->Layer() < b->Layer(); });
        for (Drawable* d : drawables) d->Draw(Recorder, nullptr);
        return Recorder.Calls;
    }

    World Scene;
    Input* InputState = nullptr;
    EventSystem* Events = nullptr;
    Object* CanvasObject = nullptr;
    Canvas* Root = nullptr;
    RecordingRenderer Recorder;

private:
    void Send(InputEvent::Type type, Vec2 at) {
        Queue(type, at);
        Frame();
    }
    static void Collect(const Object& o, std::vector<Drawable*>& out) {
        if (!o.ActiveInHierarchy()) return;
        for (const auto& c : o.Components())
            if (auto* d = dynamic_cast<Drawable*>(c.get()); d && d->Enabled()) out.push_back(d);
        for (const Object* child : o.Children()) Collect(*child, out);
    }
};

// Expects two rectangles equal within a hundredth of a pixel.
#define EXPECT_RECT_NEAR(actual, expected)          \
    do {                                            \
        const ::Engine::Rect a_ = (actual);         \
        const ::Engine::Rect e_ = (expected);       \
        EXPECT_NEAR(a_.x, e_.x, 0.01f) << "x";      \
        EXPECT_NEAR(a_.y, e_.y, 0.01f) << "y";      \
        EXPECT_NEAR(a_.w, e_.w, 0.01f) << "width";  \
        EXPECT_NEAR(a_.h, e_.h, 0.01f) << "height"; \
    } while (0)

}  // namespace Engine::Testing
