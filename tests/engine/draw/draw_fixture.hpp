// A headless world that draws: input, a 200x100 off-screen video system, and a camera at the
// origin on black showing 5 world units from bottom to top (20 pixels a unit, so the world
// point (0, 0) is the pixel (100, 50)).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/data/content.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/draw/sprite_renderer.hpp"
#include "engine/draw/video_system.hpp"
#include "engine/input/input.hpp"
#include "engine/world/world.hpp"

namespace Engine {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline Rgb PixelAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

// Within a few steps on every channel (filtering and blending round differently).
inline bool Near(Rgb a, Rgb b) {
    constexpr int kTolerance = 6;
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
           std::abs(a.b - b.b) <= kTolerance;
}

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0}, kMagenta{255, 0, 255};

class DrawFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 200, kHeight = 100;
    static constexpr float kPixelsPerUnit = 20;

    void SetUp() override { Open(kWidth, kHeight); }
    void TearDown() override {
        world.reset();
        Sprite::ClearCache();
        if (!_tempRoot.empty()) {
            Content::SetRoot(_savedRoot);
            std::filesystem::remove_all(_tempRoot);
        }
    }

    // A new world drawing at width x height pixels, 20 pixels a world unit.
    void Open(int width, int height) {
        world.reset();
        Sprite::ClearCache();
        world = std::make_unique<World>();
        input = static_cast<InputSystem*>(world->AddSystem(std::make_unique<InputSystem>()));
        VideoOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        video = static_cast<VideoSystem*>(world->AddSystem(std::make_unique<VideoSystem>(options)));
        camera = world->CreateObject("Camera")->AddComponent<Camera>();
        camera->SetOrthographicSize(height / kPixelsPerUnit / 2);
        camera->SetBackground({0, 0, 0, 1});
    }

    // Moves the content root to an empty folder of this test (the real one has the test art).
    void UseTempContent() {
        _savedRoot = Content::Root();
        _tempRoot = std::filesystem::temp_directory_path() /
                    ("nr-draw-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_tempRoot);
        std::filesystem::create_directories(_tempRoot);
        Content::SetRoot(_tempRoot);
        Sprite::ClearCache();
    }
    void WriteFile(const std::string& relative, const std::string& bytes) {
        auto path = Content::Root() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // A sprite object at `position` with `size`, both in world units.
    SpriteRenderer* AddSprite(const std::string& path, Vec2 position, Vec2 size,
                              Object* parent = nullptr) {
        Object* o = world->CreateObject(path, parent);
        o->SetLocalPosition(position);
        auto* s = o->AddComponent<SpriteRenderer>();
        s->SetSprite(Sprite::Load(path));
        s->SetSize(size);
        return s;
    }

    Image Frame() {
        world->RunFrame(1.0 / 60);
        return video->CaptureScreen();
    }

    std::unique_ptr<World> world;
    InputSystem* input = nullptr;
    VideoSystem* video = nullptr;
    Camera* camera = nullptr;

private:
    std::filesystem::path _savedRoot;
    std::filesystem::path _tempRoot;
};

}  // namespace Engine
