// The player's whole road from a fresh record, driven only by one input script as a child's
// taps would be: the main screen's play button, the car selector's play button, level 1 on the
// map, the level played by its recorded solution, the win window closed, and back on the map
// with level 2 open and current.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/data/content.hpp"
#include "engine/data/fields.hpp"
#include "engine/ui/ui_image.hpp"
#include "game/game.hpp"
#include "menus/map.hpp"
#include "menus/menu_runner.hpp"

namespace {

using WholeRoadTest = MenusTest::MenuRunner;

Engine::Json ScriptTap(int frame, float x, float y) {
    return {{"frame", frame}, {"type", "tap"}, {"x", x}, {"y", y}};
}

TEST_F(WholeRoadTest, FromAFreshRecordThroughTheMenusAndLevelOneToLevelTwo) {
    auto solution = Engine::Content::ReadText("levels/level_01.solution.json");
    ASSERT_TRUE(solution);
    const Engine::Json recorded = Engine::Json::parse(*solution);

    // Each tap waits long enough for the curtain before it to have opened again.
    constexpr int kLevelFrom = 1100;  // the level's own frame 0 on the road
    Engine::Json events = Engine::Json::array();
    events.push_back(ScriptTap(60, 960, 670));   // Main: play
    events.push_back(ScriptTap(400, 960, 920));  // Cars: play (the red car is owned)
    events.push_back(ScriptTap(750, 300, 540));  // Map: level 1, at the start of the road
    int last = 0;
    for (Engine::Json e : recorded["events"]) {
        e["frame"] = e["frame"].get<int>() + kLevelFrom;
        last = e["frame"].get<int>();
        events.push_back(e);
    }
    events.push_back(ScriptTap(last + 6 * 60, 960, 720));  // the win window's OK
    const auto script = folder / "road.json";
    std::ofstream(script) << Engine::Json{{"events", events}}.dump();

    screenWidth = 960;  // a smaller screen draws faster; the script is scaled to it
    StartGame("Main", script.string());
    bool sawCars = false, sawLevel = false;
    for (int frame = 0; frame < last + 10 * 60; ++frame) {
        Frames(1);
        sawCars = sawCars || Scene() == "Cars";
        sawLevel = sawLevel || Scene() == "Level";
    }
    EXPECT_TRUE(sawCars);
    ASSERT_TRUE(sawLevel);
    ASSERT_EQ(Scene(), "Map");
    const auto& levels = Game::LevelsData();
    ASSERT_GE(levels.size(), 2u);
    EXPECT_TRUE(levels[0].Completed);
    EXPECT_FALSE(levels[1].Completed);
    EXPECT_GT(Game::Nuts(), 0) << "the stars paid";
    Map* map = World().FindComponent<Map>();
    ASSERT_NE(map, nullptr);
    Engine::Object& second = map->Levels().at(1)->Owner();
    EXPECT_FALSE(second.Find("Back")->GetComponent<Engine::UiImage>()->Grey()) << "level 2 is open";
    EXPECT_EQ(second.Children().front()->Name(), "CurrentMarker") << "and current";
    EXPECT_NE(map->Levels().at(0)->Owner().Children().front()->Name(), "CurrentMarker");
}

}  // namespace
