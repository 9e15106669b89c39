// The test-build label: its text, and where and how the overlay pass draws it when a file
// places it, on the real headless video system.
#include "core/utils/test_version.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "engine/app/app_info.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/data/template.hpp"
#include "engine/draw/video_system.hpp"
#include "engine/world/world.hpp"
#include "platform/localization.hpp"

namespace Core {
namespace {

// Templates are cached beyond a single test, so TearDown empties the cache to keep one test's
// label out of the next. Use sets the language before loading, since Load chooses the texts by it.
class TestVersionTest : public testing::Test {
protected:
    void TearDown() override { Engine::Template::ClearCache(); }
    void Use(const char* language) {
        Engine::LaunchOptions::Set("lang", language);
        ASSERT_TRUE(Platform::Localization::Load());
    }
};

TEST_F(TestVersionTest, LabelIsTheLocalisedWordsFollowedDirectlyByTheProjectVersion) {
    // regex_match has to cover the whole text, so "1.2" or "1.2.3-beta" would fail here.
    EXPECT_TRUE(std::regex_match(std::string(Engine::AppVersion()), std::regex(R"(\d+\.\d+\.\d+)")))
        << Engine::AppVersion();
    Use("en");
    EXPECT_EQ(TestVersion::Label(), "Test version:" + std::string(Engine::AppVersion()));
    Use("ru");
    EXPECT_EQ(TestVersion::Label(), "Тестовая версия:" + std::string(Engine::AppVersion()));
}

TEST_F(TestVersionTest, APlacedLabelDrawsRedTextOnlyInsideItsAreaAtItsPosition) {
    Use("en");
    Engine::World world;
    Engine::VideoOptions options;
    options.headless = true;
    options.width = 400;
    options.height = 300;
    // The world takes ownership of the video system; this pointer is only borrowed and is valid as
    // long as the world lives.
    auto* video = static_cast<Engine::VideoSystem*>(
        world.AddSystem(std::make_unique<Engine::VideoSystem>(options)));
    auto label = Engine::Template::FromJson("label.json", Engine::Json::parse(R"({"components": [
            {"type": "TestVersion", "fields": {"pos": [60, 40]}}]})"));
    ASSERT_NE(label, nullptr);
    auto* version = label->Instantiate(world)->GetComponent<TestVersion>();
    ASSERT_NE(version, nullptr);
    // The JSON gives only the position. The size of 200 by 200 and the red colour are the
    // component's own defaults.
    EXPECT_EQ(version->Area(), (Engine::Rect{60, 40, 200, 200}));
    EXPECT_EQ(version->Style().color, (Engine::Color{1, 0, 0, 1}));

    // The label is drawn as part of a frame, so one has to run before the screen is captured.
    world.RunFrame(1.0 / 60);
    Engine::Image image = video->CaptureScreen();
    ASSERT_FALSE(image.Empty());
    // The minima start at the picture's size, so the first red pixel lowers them. With no red at
    // all they stay at 400 and 300, and the position checks fail as well.
    int red = 0, minX = options.width, minY = options.height, strayOutside = 0;
    for (int y = 0; y < options.height; ++y)
        for (int x = 0; x < options.width; ++x) {
            const std::uint8_t* p = image.At(x, y);
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            // Every pixel that is not pure black counts here, even a faint glyph edge, so nothing
            // may spill out of the area that starts at 60, 40. The red test below is stricter and
            // takes only strongly red pixels.
            if (!version->Area().Contains({float(x), float(y)})) ++strayOutside;
            if (p[0] > 128 && p[1] < 40 && p[2] < 40) {
                ++red;
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
        }
    EXPECT_GT(red, 100) << "a line of red text";
    EXPECT_EQ(strayOutside, 0);
    // The margins of 10 and 20 pixels leave room for the blank space beside and above the first
    // letter.
    EXPECT_LT(minX, 60 + 10) << "the text starts at the area's left edge";
    EXPECT_LT(minY, 40 + 20) << "and on its first line";
}

}  // namespace
}  // namespace Core
