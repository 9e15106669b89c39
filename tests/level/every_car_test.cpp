// Every car drives every one of the first ten levels: the levels' recorded solutions, played in
// map order in one data folder as a child would, reach the finish with each car.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "game/game.hpp"
#include "support/temp_folder.hpp"

namespace {

constexpr int kLevelsEveryCarDrives = 10;
// A minute of play: longer than any solution takes, so a run that ends there is stuck.
constexpr int kFrameLimit = 3600;

std::string SolutionOf(const std::string& levelPath) {
    const std::string suffix = ".json";
    return levelPath.substr(0, levelPath.size() - suffix.size()) + ".solution.json";
}

class EveryCarTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { Engine::LaunchOptions::ClearValues(); }
    Tests::TempFolder folder;
};

// Plays level `number` (from 1) with `car` in the shared data folder; an empty string when the
// car reached the finish, else why not.
std::string Play(const std::filesystem::path& dataDir, Car car, int number,
                 const std::string& levelPath) {
    Engine::LaunchOptions::Set("level", std::to_string(number));
    Engine::LaunchOptions::Set("car", std::string(CarName(car)));
    Engine::RunOptions options;
    options.headless = true;
    options.scene = "Level";
    options.dataDir = dataDir;
    options.script = std::string(NR_CONTENT_DIR) + "/" + SolutionOf(levelPath);
    Engine::Runner runner(options);
    if (!runner.Start()) return "the run did not start: " + runner.Error();
    if (Game::Car() != car) return "the car was not chosen";
    const LevelData& record = Game::LevelsData()[number - 1];
    for (int frame = 0; frame < kFrameLimit && !record.Completed; ++frame) runner.Frame();
    if (!record.Completed) return "its solution did not reach the finish";
    return "";
}

TEST_P(EveryCarTest, TheFirstLevelsSolutionsReachTheFinish) {
    const Car car = static_cast<Car>(GetParam());
    // The level list, read once the way the game reads it.
    std::vector<std::string> levels;
    {
        Engine::RunOptions options;
        options.headless = true;
        options.scene = "Level";
        options.dataDir = folder / "list";
        Engine::Runner runner(options);
        ASSERT_TRUE(runner.Start()) << runner.Error();
        for (const auto& level : Game::LevelsConfig()) levels.push_back(level.Path());
    }
    const int count = std::min<int>(kLevelsEveryCarDrives, static_cast<int>(levels.size()));
    ASSERT_GT(count, 0);
    for (int number = 1; number <= count; ++number) {
        const std::string why = Play(folder / "data", car, number, levels[number - 1]);
        EXPECT_EQ(why, "") << CarName(car) << " on level " << number << " (" << levels[number - 1]
                           << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, EveryCarTest, ::testing::Range(0, CarCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(CarName(static_cast<Car>(info.param)));
                         });

}  // namespace
