// How the UI's cost grows: drawing a screen (layout pass, hierarchy walk, geometry, renderer
// calls) and finding the topmost target under the pointer should grow in step with the number
// of graphics and, per graphic, with the depth of the tree, never faster. The size pairs measure
// a screen of 520 graphics against one of 130; the depth pair puts the buttons eleven levels
// below the canvas instead of three (so linear growth in depth stays well under 3.7).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/draw/renderer.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/world.hpp"
#include "pairs.hpp"

namespace {

using namespace Engine;

class NullRenderer : public Renderer {
public:
    int Count = 0;
    Vec2 ScreenSize() const override { return {1920, 1080}; }
    void DrawSprite(const Sprite&, Rect, float, Vec2, Color, bool, bool) override { ++Count; }
    void FillRect(Rect, Color) override { ++Count; }
    void DrawText(std::string_view, Rect, float, Color, TextAlign) override { ++Count; }
    Vec2 MeasureText(std::string_view utf8, float pixelSize, float) override {
        return {static_cast<float>(utf8.size()) * pixelSize * 0.5f, pixelSize};
    }
};

// `panels` panels of four buttons, each button with a label; 13 graphics a panel. `nesting`
// extra empty rectangles stand between every panel and its buttons.
struct Screen {
    World world;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    NullRenderer renderer;

    Screen(int panels, int nesting) {
        auto* input = static_cast<InputSystem*>(world.AddSystem(std::make_unique<InputSystem>()));
        input->State().SetScreenSize({1920, 1080});
        events = static_cast<EventSystem*>(world.AddSystem(std::make_unique<EventSystem>()));
        Object* root = world.CreateObject("Canvas");
        canvas = root->AddComponent<Canvas>();
        for (int p = 0; p < panels; ++p) {
            Object* panel = Element(
                root,
                {static_cast<float>(p % 8) * 220 - 770, static_cast<float>(p / 8) * 200 - 400},
                {200, 180});
            panel->AddComponent<UiImage>();
            Object* holder = panel;
            for (int n = 0; n < nesting; ++n) holder = Element(holder, {0, 0}, {200, 180});
            for (int b = 0; b < 4; ++b) {
                Object* button = Element(holder, {static_cast<float>(b) * 45 - 67, 0}, {40, 80});
                button->AddComponent<UiImage>();
                button->AddComponent<Button>();
                Object* label = Element(button, {0, 0}, {40, 30});
                label->AddComponent<Text>()->SetText("12");
                label->AddComponent<UiImage>()->SetRaycastTarget(false);
            }
        }
        world.RunFrame(1.0 / 60);
    }

    Object* Element(Object* parent, Vec2 at, Vec2 size) {
        Object* o = world.CreateObject("e", parent);
        auto* r = o->AddComponent<RectTransform>();
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(at);
        return o;
    }
};

void Draw(benchmark::State& state, int panels, int nesting) {
    Screen s(panels, nesting);
    for (auto _ : state) {
        s.canvas->Draw(s.renderer, nullptr);
        benchmark::DoNotOptimize(s.renderer.Count);
    }
}

// A point between the panels: every target is tested and none is hit.
void Raycast(benchmark::State& state, int panels) {
    Screen s(panels, 0);
    for (auto _ : state) benchmark::DoNotOptimize(s.events->Raycast(s.world, {1919, 1079}));
}

}  // namespace

BENCHMARK_CAPTURE(Draw, small, 10, 0)->Name("ui_draw_size/baseline");
BENCHMARK_CAPTURE(Draw, large, 40, 0)->Name("ui_draw_size/measured");
NR_BENCH_TARGET("ui_draw_size", 6.0);  // linear is 4; squared would be 16
BENCHMARK_CAPTURE(Draw, shallow, 40, 0)->Name("ui_draw_depth/baseline");
BENCHMARK_CAPTURE(Draw, deep, 40, 8)->Name("ui_draw_depth/measured");
NR_BENCH_TARGET("ui_draw_depth", 3.5);
BENCHMARK_CAPTURE(Raycast, small, 10)->Name("ui_raycast_size/baseline");
BENCHMARK_CAPTURE(Raycast, large, 40)->Name("ui_raycast_size/measured");
NR_BENCH_TARGET("ui_raycast_size", 6.0);
