// The sandbox scene: what its 300th frame shows, and its car driven by the arrow keys.
#include <gtest/gtest.h>

#include "engine/app/runner.hpp"
#include "engine/draw/video_system.hpp"
#include "engine/image/image.hpp"
#include "engine/world/world.hpp"
#include "support/temp_folder.hpp"

namespace {

struct Rgb {
    int r, g, b;
};

// Close enough to `want`: anti-aliasing and scaling move colours a little.
::testing::AssertionResult Near(const Engine::Image& image, int x, int y, Rgb want) {
    const std::uint8_t* p = image.At(x, y);
    // The three channel differences are added up, so 40 is the limit for the whole pixel: being
    // off by 15, 15 and 10 passes, by 20, 20 and 1 fails.
    int d = std::abs(p[0] - want.r) + std::abs(p[1] - want.g) + std::abs(p[2] - want.b);
    if (d <= 40) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << x << "," << y << " is " << int(p[0]) << "," << int(p[1]) << ","
           << int(p[2]) << ", wanted " << want.r << "," << want.g << "," << want.b;
}

class SandboxTest : public ::testing::Test {
protected:
    // Both tests start from these settings. The data goes under the fixture's own folder, which
    // outlives the runner because each runner is a local of its test body.
    Engine::RunOptions Options(int frames) {
        Engine::RunOptions o;
        o.headless = true;
        o.scene = "Sandbox";
        o.frames = frames;
        o.dataDir = folder / "data";
        return o;
    }
    float CarX(Engine::Runner& runner) {
        Engine::Object* body = runner.GetWorld().Find("Sandbox/Car/Body");
        // ASSERT_ macros cannot be used in a function that returns a value, so a missing body is
        // recorded as a failure and 0 is returned instead of following a null pointer.
        EXPECT_NE(body, nullptr);
        return body ? body->Position().x : 0;
    }
    Tests::TempFolder folder;
};

TEST_F(SandboxTest, FrameThreeHundredShowsTheCarTheBlocksAndTheGround) {
    Engine::Runner runner(Options(300));
    ASSERT_EQ(runner.Run(), Engine::ExitOk);
    Engine::Image shot = runner.Video().CaptureScreen();
    ASSERT_EQ(shot.width, 1280);
    // The camera looks at (0, 3) with 5 units above and below: 72 pixels a unit.
    EXPECT_TRUE(Near(shot, 640, 300, {0x9f, 0xd3, 0xf5})) << "sky";
    EXPECT_TRUE(Near(shot, 640, 630, {0x6b, 0x4a, 0x2b})) << "ground";
    // (172 - 640) / 72 gives x = -6.5, and 3 - (500 - 360) / 72 gives a height of about 1.06.
    EXPECT_TRUE(Near(shot, 172, 500, {0xe0, 0x20, 0x2a})) << "car body resting at x = -6.5";
    EXPECT_TRUE(Near(shot, 108, 549, {0x22, 0x22, 0x22})) << "back tyre";
    EXPECT_TRUE(Near(shot, 125, 549, {0xcc, 0xcc, 0xcc})) << "back hub";
    EXPECT_TRUE(Near(shot, 1200, 530, {0xe8, 0xa3, 0x3c}))
        << "the big crate at the right end of the bottom row";
}

TEST_F(SandboxTest, TheArrowKeysDriveTheCar) {
    for (auto [key, direction] : {std::pair{"Right", 1.0f}, {"Left", -1.0f}}) {
        Tests::WriteFile(folder / "drive.json",
                         std::string(R"({"events": [{"frame": 30, "type": "key_down", "key": ")") +
                             key + R"("}, {"frame": 150, "type": "key_up", "key": ")" + key +
                             R"("}]})");
        Engine::RunOptions o = Options(150);
        o.script = (folder / "drive.json").string();
        Engine::Runner runner(o);
        ASSERT_TRUE(runner.Start());
        float start = 0;
        while (!runner.Finished()) {
            runner.Frame();
            // Read at the frame where the key goes down, so movement while the car settles does
            // not count as driving.
            if (runner.FrameNumber() == 30) start = CarX(runner);
        }
        // The direction's sign lets one check serve both keys: a move of -2 to the left gives -2 *
        // -1 = 2, which is over 1.
        EXPECT_GT((CarX(runner) - start) * direction, 1.0f) << key;
    }
}

}  // namespace
