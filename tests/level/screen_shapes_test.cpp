// Every shipped level on screens of every shape the game meets, from a small 4:3 tablet to a
// 21:9 monitor, one after another in the same run (each change is a screen resized while the
// level runs, in Edit or in Game mode): the car's start and the finish stay in view, no
// control covers them, and every pixel is drawn (no clear colour at the edges). The off-screen
// picture of the headless game is resized for every level; a real window (the dummy driver
// of SDL in CI) goes through the same shapes once.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/data/fields.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/video_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/world/world.hpp"
#include "level/button_block.hpp"
#include "level/level.hpp"
#include "level/level_config.hpp"
#include "level/scroll_blocks.hpp"
#include "promo/banner_controller.hpp"
#include "support/temp_folder.hpp"

namespace {

struct Shape {
    const char* name;
    int width, height;
};

// Landscape shapes, smallest and largest screens included; the level goes through them in
// this order, so every step is a resize of a running level.
const Shape kShapes[] = {
    {"16:9", 1920, 1080},      {"4:3 small", 1024, 768},   {"4:3 tablet", 2048, 1536},
    {"3:2", 2160, 1440},       {"16:10", 1920, 1200},      {"19.5:9", 2340, 1080},
    {"20:9", 2400, 1080},      {"20:9 large", 3200, 1440}, {"21:9", 2560, 1080},
    {"16:9 again", 1280, 720},
};

// The clear colour the test paints behind everything: no art of the game uses it.
constexpr Engine::Color kMagenta{1, 0, 1, 1};

int ShippedLevels() {
    std::ifstream in(std::string(NR_CONTENT_DIR) + "/config/Game.json");
    auto config = Engine::Json::parse(in, nullptr, false);
    if (config.is_discarded() || !config.contains("_levels")) return 0;
    return static_cast<int>(config["_levels"].size());
}

Engine::Rect ScreenRectOf(const Engine::WorldBox& box, const Engine::Camera& camera) {
    const Engine::Vec2 topLeft = camera.WorldToScreen({box.min.x, box.max.y});
    const Engine::Vec2 bottomRight = camera.WorldToScreen({box.max.x, box.min.y});
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

std::string Describe(const Engine::Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
    return s.str();
}

class ScreenShapesBase : public ::testing::Test {
protected:
    // The Level scene of `level`, off-screen or in a window; frames are kept for reading back.
    void Open(int level, bool headless) {
        Engine::LaunchOptions::Set("level", std::to_string(level));
        Engine::RunOptions options;
        options.headless = headless;
        options.scene = "Level";
        options.width = kShapes[0].width;
        options.height = kShapes[0].height;
        options.sizeGiven = true;
        options.dataDir = folder / "data";
        options.screenshot = folder / "last.png";
        runner = std::make_unique<Engine::Runner>(options);
        ASSERT_TRUE(runner->Start()) << runner->Error();
        Frames(2);
        layout = runner->GetWorld().FindComponent<LevelConfig>();
        ASSERT_NE(layout, nullptr);
        camera = Engine::Camera::Main(runner->GetWorld());
        ASSERT_NE(camera, nullptr);
        camera->SetBackground(kMagenta);
    }
    void TearDown() override {
        runner.reset();
        Engine::LaunchOptions::ClearValues();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runner->Frame();
    }
    void Switch(Level::State mode) {
        Level::EventSwitchMode.Register(mode);
        Frames(2);
    }

    // The controls the child can touch in the present mode, as they are on screen, and the
    // promotion banner's place, whether a banner shows in it yet or not.
    std::vector<std::pair<std::string, Engine::Rect>> Controls() const {
        std::vector<std::pair<std::string, Engine::Rect>> out;
        auto add = [&](Engine::Component* c) {
            if (!c->IsActiveAndEnabled()) return;
            if (auto* rect = c->GetComponent<Engine::RectTransform>())
                out.emplace_back(c->Owner().Name(), rect->ScreenRect());
        };
        for (const Engine::Object* root : runner->GetWorld().Roots()) {
            for (auto* s : root->GetComponentsInChildren<Engine::Selectable>()) add(s);
            for (auto* s : root->GetComponentsInChildren<Engine::ScrollView>()) add(s);
            for (auto* s : root->GetComponentsInChildren<MoreGames::BannerController>()) add(s);
        }
        return out;
    }

    // Start and finish in view and clear of every control; `where` names the moment.
    void ExpectClearLayout(const std::string& where) {
        SCOPED_TRACE(where);
        const Engine::Vec2 screen = camera->ScreenSize();
        const Engine::Rect whole{0, 0, screen.x, screen.y};
        const std::pair<const char*, Engine::Rect> places[] = {
            {"start", ScreenRectOf(layout->StartArea(), *camera)},
            {"finish", ScreenRectOf(layout->FinishArea(), *camera)}};
        const auto controls = Controls();
        for (const char* expected : {"Home", "ButtonScreenshot", "Banner"})
            EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
                                    [&](const auto& c) { return c.first == expected; }))
                << expected << " is on the screen";
        for (const auto& [place, rect] : places) {
            EXPECT_GT(rect.w, 0) << place;
            EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= whole.w &&
                        rect.y + rect.h <= whole.h)
                << place << " " << Describe(rect) << " leaves the screen";
            for (const auto& [name, control] : controls)
                EXPECT_FALSE(Engine::Overlaps(rect, control))
                    << name << " " << Describe(control) << " covers the " << place << " "
                    << Describe(rect);
        }
    }

    void ExpectEveryPixelDrawn(const std::string& where) {
        SCOPED_TRACE(where);
        const Engine::Image shot = runner->Video().CaptureScreen();
        ASSERT_FALSE(shot.Empty());
        const Engine::Vec2 screen = camera->ScreenSize();
        EXPECT_EQ(shot.width, static_cast<int>(screen.x));
        EXPECT_EQ(shot.height, static_cast<int>(screen.y));
        int bare = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const std::uint8_t* p = shot.At(x, y);
                if (p[0] == 255 && p[1] == 0 && p[2] == 255) {
                    if (bare++ == 0) firstX = x, firstY = y;
                }
            }
        EXPECT_EQ(bare, 0) << "clear colour left, first at " << firstX << ", " << firstY;
    }

    // The block palette in Edit mode: on screen whole, clear of every other control, and its
    // buttons big enough for a small child to tell apart and pull from (at least an eighth of
    // the screen's height: about 8 mm on a phone held sideways), the first of them whole
    // inside the palette and no two overlapping.
    void ExpectReadablePalette(const std::string& where) {
        SCOPED_TRACE(where);
        const Engine::Vec2 screen = camera->ScreenSize();
        const ScrollBlocks* palette = nullptr;
        std::vector<Engine::Rect> buttons;
        for (const Engine::Object* root : runner->GetWorld().Roots()) {
            for (auto* p : root->GetComponentsInChildren<ScrollBlocks>())
                if (p->IsActiveAndEnabled()) palette = p;
            for (auto* b : root->GetComponentsInChildren<ButtonBlock>())
                if (b->IsActiveAndEnabled())
                    buttons.push_back(b->GetComponent<Engine::RectTransform>()->ScreenRect());
        }
        ASSERT_NE(palette, nullptr) << "the palette shows in Edit mode";
        ASSERT_FALSE(buttons.empty()) << "the palette has blocks";
        const Engine::Rect view = palette->GetComponent<Engine::RectTransform>()->ScreenRect();
        EXPECT_TRUE(view.x >= -0.5f && view.y >= -0.5f && view.x + view.w <= screen.x + 0.5f &&
                    view.y + view.h <= screen.y + 0.5f)
            << "the palette " << Describe(view) << " leaves the screen";
        std::sort(buttons.begin(), buttons.end(),
                  [](const Engine::Rect& a, const Engine::Rect& b) { return a.x < b.x; });
        const Engine::Rect& first = buttons.front();
        EXPECT_TRUE(first.x >= view.x - 0.5f && first.y >= view.y - 0.5f &&
                    first.x + first.w <= view.x + view.w + 0.5f &&
                    first.y + first.h <= view.y + view.h + 0.5f)
            << "the first block " << Describe(first) << " is cut by the palette " << Describe(view);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_GE(std::min(buttons[i].w, buttons[i].h), screen.y / 8)
                << "block " << i << " " << Describe(buttons[i]) << " is too small to read";
            if (i > 0) {
                EXPECT_FALSE(Engine::Overlaps(buttons[i - 1], buttons[i]))
                    << "blocks " << i - 1 << " and " << i << " overlap";
            }
        }
        for (const auto& [name, control] : Controls()) {
            if (name == palette->Owner().Name()) continue;
            bool inside = false;  // the palette's own buttons
            for (const Engine::Rect& b : buttons) inside = inside || b == control;
            if (!inside) {
                EXPECT_FALSE(Engine::Overlaps(view, control))
                    << name << " " << Describe(control) << " covers the palette " << Describe(view);
            }
        }
    }

    // Every shape in turn, each reached by resizing the running level.
    void WalkThroughShapes() {
        bool driving = false;  // every other resize happens in the middle of a run
        for (const Shape& shape : kShapes) {
            runner->Video().Resize(shape.width, shape.height);
            Frames(2);
            const std::string name = std::string(shape.name) + " " + std::to_string(shape.width) +
                                     "x" + std::to_string(shape.height);
            ASSERT_EQ(camera->ScreenSize(), Engine::Vec2(shape.width, shape.height)) << name;
            for (int pass = 0; pass < 2; ++pass) {
                const std::string where = name + (driving ? " in Game mode" : " in Edit mode");
                ExpectClearLayout(where);
                ExpectEveryPixelDrawn(where);
                if (!driving) ExpectReadablePalette(where);
                if (pass == 0) {
                    driving = !driving;
                    Switch(driving ? Level::State::Game : Level::State::Edit);
                }
            }
        }
    }

    Tests::TempFolder folder;
    std::unique_ptr<Engine::Runner> runner;
    LevelConfig* layout = nullptr;
    Engine::Camera* camera = nullptr;
};

class ScreenShapes : public ScreenShapesBase, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenShapes, StartAndFinishStayInViewClearOfControlsAndNoPixelIsLeftBare) {
    Open(GetParam(), true);
    if (HasFatalFailure()) return;
    WalkThroughShapes();
}

using ScreenShapesInAWindow = ScreenShapesBase;

TEST_F(ScreenShapesInAWindow, AResizedWindowKeepsTheLevelInViewAndFullyDrawn) {
    Open(1, false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(runner->Video().HasWindow()) << "the video driver opens windows";
    WalkThroughShapes();
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ScreenShapes, ::testing::Range(1, ShippedLevels() + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
