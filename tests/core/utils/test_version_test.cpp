// The test-build label: its text, and what it asks of the drawing layer when a file places it.
#include "core/utils/test_version.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "engine/app/app_info.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/core/world.hpp"
#include "engine/data/template.hpp"
#include "engine/draw/renderer.hpp"
#include "platform/localization.hpp"

namespace Core {
namespace {

// Keeps the text calls; the overlay asks for nothing else.
struct TextRecorder : Engine::Renderer {
    struct Text {
        std::string utf8;
        Engine::Rect box;
        float pixelSize;
        Engine::Color color;
    };
    std::vector<Text> texts;

    Engine::Vec2 ScreenSize() const override { return {1280, 720}; }
    void DrawSprite(const Engine::Sprite&, Engine::Rect, float, Engine::Vec2, Engine::Color,
                    bool) override {}
    void FillRect(Engine::Rect, Engine::Color) override {}
    void DrawText(std::string_view utf8, Engine::Rect box, float pixelSize, Engine::Color color,
                  Engine::TextAlign) override {
        texts.push_back({std::string(utf8), box, pixelSize, color});
    }
    Engine::Vec2 MeasureText(std::string_view, float) override { return {}; }
};

class TestVersionTest : public testing::Test {
protected:
    void SetUp() override { Platform::Localization::Reset(); }
    void TearDown() override {
        Engine::LaunchOptions::ClearValues();
        Platform::Localization::Reset();
        Engine::Template::ClearCache();
    }
    void Use(const char* language) {
        Engine::LaunchOptions::Set("lang", language);
        ASSERT_TRUE(Platform::Localization::Load());
    }
};

TEST_F(TestVersionTest, LabelIsTheLocalisedWordsFollowedDirectlyByTheProjectVersion) {
    EXPECT_TRUE(std::regex_match(std::string(Engine::AppVersion()), std::regex(R"(\d+\.\d+\.\d+)")))
        << Engine::AppVersion();
    Use("en");
    EXPECT_EQ(TestVersion::Label(), "Test version:" + std::string(Engine::AppVersion()));
    Use("ru");
    EXPECT_EQ(TestVersion::Label(), "Тестовая версия:" + std::string(Engine::AppVersion()));
}

TEST_F(TestVersionTest, APlacedLabelDrawsRedInTwoHundredPixelsSquareAtItsPosition) {
    Use("en");
    Engine::World world;
    auto label = Engine::Template::FromJson(
        "label.json",
        Engine::Json::parse(
            R"({"components": [{"type": "TestVersion", "fields": {"pos": [16, 40]}}]})"));
    ASSERT_NE(label, nullptr);
    Engine::Object* object = label->Instantiate(world);
    auto* version = object->GetComponent<TestVersion>();
    ASSERT_NE(version, nullptr);

    TextRecorder renderer;
    version->DrawOverlay(renderer);
    ASSERT_EQ(renderer.texts.size(), 1u);
    EXPECT_EQ(renderer.texts[0].utf8, TestVersion::Label());
    EXPECT_EQ(renderer.texts[0].box, (Engine::Rect{16, 40, 200, 200}));
    EXPECT_EQ(renderer.texts[0].color, (Engine::Color{1, 0, 0, 1}));
    EXPECT_GT(renderer.texts[0].pixelSize, 0);
}

}  // namespace
}  // namespace Core
