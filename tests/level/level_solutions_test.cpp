// Every level ships with a recorded solution: replayed from a fresh record by the headless game,
// it reaches the finish, and the nuts paid are the bonus of that run plus the new stars.
#include <gtest/gtest.h>

#include <string>

#include "core/events/type_event.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/level.hpp"
#include "level/level_block.hpp"
#include "support/temp_folder.hpp"

namespace {

// Sums the bonus a run reports, as the level does, starting again at every mode switch.
struct BonusWatch {
    int bonus = 0;
    void OnBonus(int value) { bonus += value; }
    void OnSwitch(Level::State) { bonus = 0; }
};

class LevelSolutionTest : public ::testing::TestWithParam<int> {
protected:
    Tests::TempFolder folder;
};

TEST_P(LevelSolutionTest, TheRecordedSolutionReachesTheFinish) {
    const int number = GetParam();
    const std::string level = "levels/level_0" + std::to_string(number);
    Engine::LaunchOptions::Set("level", std::to_string(number));
    Engine::RunOptions options;
    options.headless = true;
    options.scene = "Level";
    options.dataDir = folder / "data";
    options.script = std::string(NR_CONTENT_DIR) + "/" + level + ".solution.json";
    Engine::Runner runner(options);
    ASSERT_TRUE(runner.Start()) << runner.Error();
    ASSERT_EQ(Game::Level(), number - 1);

    BonusWatch watch;
    LevelBlock::EventAddBonus.Subscribe(Core::Bind<&BonusWatch::OnBonus>(&watch));
    Level::EventSwitchMode.Subscribe(Core::Bind<&BonusWatch::OnSwitch>(&watch));
    const LevelData& record = Game::LevelsData()[number - 1];
    for (int frame = 0; frame < 1500 && !record.Completed; ++frame) runner.Frame();
    LevelBlock::EventAddBonus.Unsubscribe(Core::Bind<&BonusWatch::OnBonus>(&watch));
    Level::EventSwitchMode.Unsubscribe(Core::Bind<&BonusWatch::OnSwitch>(&watch));

    ASSERT_TRUE(record.Completed) << level << " was not finished by its solution";
    EXPECT_GT(record.CountStars, 0);
    EXPECT_FALSE(record.CollectedStars.empty()) << "every solution collects stars";
    const int expected =
        watch.bonus + static_cast<int>(record.CollectedStars.size()) * Game::FactorNutsForStar();
    EXPECT_EQ(Game::Nuts(), expected);
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, LevelSolutionTest, ::testing::Range(1, 6));

}  // namespace
