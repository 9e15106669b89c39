// A level that cannot be played (a file that is not there or not a level, a list entry naming no
// file, a car without its template) is refused with the reason, and the game goes back to the map
// instead of falling over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/scene/scene_system.hpp"
#include "engine/world/world.hpp"
#include "support/temp_folder.hpp"

namespace {

class BrokenLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(NR_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    }
    // Replaces level 1 of the configuration with `text`.
    void BreakFirstLevel(const std::string& text) {
        std::ofstream(content / "levels/broken.json") << text;
        auto config = Engine::Json::parse(std::ifstream(content / "config/Game.json"));
        config["_levels"][0] = "levels/broken.json";
        std::ofstream(content / "config/Game.json") << config.dump(1);
    }
    // Runs level 1 for a few seconds; returns the scene the game ends in.
    std::string RunFirstLevel() {
        Engine::LaunchOptions::Set("level", "1");
        Engine::RunOptions options;
        options.headless = true;
        options.scene = "Level";
        options.contentDir = content;
        options.dataDir = folder / "data";
        Engine::Runner runner(options);
        EXPECT_TRUE(runner.Start()) << runner.Error();
        for (int i = 0; i < 200; ++i) runner.Frame();
        return runner.GetWorld().GetSystem<Engine::SceneSystem>()->ActiveScene();
    }
    Tests::TempFolder folder;
    std::filesystem::path content = folder / "content";
};

// A level list entry naming no file and one naming a file that is not there.
TEST_F(BrokenLevelTest, AListEntryWithoutAFileIsRefusedByNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "level 1 cannot be played: the level list names no file for it"},
        {"levels/nowhere.json", "levels/nowhere.json: cannot be loaded"},
    };
    for (const auto& [entry, fault] : cases) {
        SCOPED_TRACE(entry);
        auto config = Engine::Json::parse(std::ifstream(content / "config/Game.json"));
        config["_levels"][0] = entry;
        std::ofstream(content / "config/Game.json") << config.dump(1);
        Engine::Log::Capture log;
        EXPECT_EQ(RunFirstLevel(), "Map");
        EXPECT_TRUE(log.Contains(fault));
    }
}

// The chosen car has no template in the Level scene: the level is refused like a broken one,
// with a log line naming the car, and the game returns to the map.
TEST_F(BrokenLevelTest, ACarWithoutATemplateIsRefusedByName) {
    // Premium, owned from the first launch, loses its template.
    std::string scene;
    {
        std::ifstream in(content / "scenes/Level.json");
        scene.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string listed = "\"cars/premium.json\"";
    const auto at = scene.find(listed);
    ASSERT_NE(at, std::string::npos) << "the Level scene lists " << listed;
    const auto comma = scene.rfind(',', at);
    scene.erase(comma, at + listed.size() - comma);
    std::ofstream(content / "scenes/Level.json") << scene;
    Engine::LaunchOptions::Set("car", "Premium");

    Engine::Log::Capture log;
    EXPECT_EQ(RunFirstLevel(), "Map");
    EXPECT_TRUE(log.Contains("level 1 cannot be played: there is no car template for Premium"));
}

TEST_F(BrokenLevelTest, IsRefusedNamingTheFileAndTheGameReturnsToTheMap) {
    const char* marker = R"({"name": "Start", "id": "start"})";
    const char* items = R"({"name": "Items", "id": "items"})";
    const char* finish = R"({"template": "level/finish.json"})";
    auto layout = [&](const std::string& fields, const std::string& children) {
        return std::string(R"({"components": [{"type": "LevelConfig", "fields": )") + fields +
               R"(}], "children": [)" + children + "]}";
    };
    const std::string good =
        R"({"_positionCar": {"ref": "start"}, "_items": {"ref": "items"}, "_stars": [{"ref": "s"}]})";
    const std::string star = R"({"template": "stars/star.json", "id": "s"})";
    const std::pair<std::string, const char*> cases[] = {
        {layout(good, std::string(marker) + "," + items + "," + finish + "," + star +
                          R"(, {"name": "Rock", "components": [{"type": "Boulder"}]})"),
         "unknown component 'Boulder'"},
        {layout(good, std::string(marker) + "," + items + "," + finish + "," + star +
                          R"(, {"template": "stars/star.json"})"),
         "the star list has 1 stars but the layout holds 2"},
        {layout(good, std::string(marker) + "," + items + "," + star), "no finish"},
        {layout(R"({"_items": {"ref": "items"}, "_stars": [{"ref": "s"}]})",
                std::string(items) + "," + finish + "," + star),
         "no car marker"},
    };
    for (const auto& [text, fault] : cases) {
        SCOPED_TRACE(fault);
        BreakFirstLevel(text);
        Engine::Log::Capture log;
        EXPECT_EQ(RunFirstLevel(), "Map");
        EXPECT_TRUE(log.Contains("levels/broken.json")) << "the file is named";
        EXPECT_TRUE(log.Contains(fault));
    }
}

}  // namespace
