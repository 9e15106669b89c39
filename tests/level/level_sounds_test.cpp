// What a child hears while playing the shipped levels by their recorded solutions: the pick-up
// and drop of a block, each kind of star, the barrel, a bonus, the finish and the celebration,
// the music of both modes and the levels' ambient loop, heard from the actions themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/input/input_script.hpp"
#include "game/game.hpp"
#include "support/sound_log.hpp"
#include "support/temp_folder.hpp"

namespace {

struct SoundCase {
    const char* name;
    int level;
    std::vector<std::string> heard;
};

class LevelSounds : public ::testing::TestWithParam<SoundCase> {
protected:
    void TearDown() override { Engine::LaunchOptions::ClearValues(); }
    Tests::TempFolder folder;
};

TEST_P(LevelSounds, TheSolutionsActionsAreHeard) {
    const SoundCase& c = GetParam();
    char file[64];
    std::snprintf(file, sizeof file, "/levels/level_%02d.solution.json", c.level);
    Engine::LaunchOptions::Set("level", std::to_string(c.level));
    Engine::RunOptions options = Engine::HeadlessRunOptions("Level", folder / "data", 192, 108);
    options.script = std::string(NR_CONTENT_DIR) + file;
    Engine::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Load(options.script, &error)) << error;
    Engine::Runner runner(options);
    ASSERT_TRUE(runner.Start()) << runner.Error();

    Tests::SoundLog log;
    // The solution, then until the win window has sounded (ten seconds at most).
    const std::int64_t last = script.LastFrame() + 600;
    while (runner.FrameNumber() < last && !log.Heard("sounds/fanfare.wav")) {
        runner.Frame();
        log.Poll(runner.GetWorld());
    }
    ASSERT_TRUE(Game::LevelsData()[c.level - 1].Completed) << "the solution finished the level";
    std::string all;
    for (const auto& path : log.All()) all += path + " ";
    for (const auto& path : c.heard) EXPECT_TRUE(log.Heard(path)) << path << " in: " << all;
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, LevelSounds,
    ::testing::Values(SoundCase{"BoardAndPlainStars",
                                1,
                                {"sounds/music_edit.mid", "sounds/ambient_meadow.ogg",
                                 "sounds/pop.wav", "sounds/drop.wav", "sounds/music_game.mid",
                                 "sounds/motor.wav", "sounds/gas.wav", "sounds/star.wav",
                                 "sounds/finish.wav", "sounds/fanfare.wav"}},
                      SoundCase{"BarrelAndBonus", 4, {"sounds/boom.wav", "sounds/nut.wav"}},
                      SoundCase{"FrozenStar", 5, {"sounds/star_frozen.wav", "sounds/thaw.wav"}},
                      SoundCase{"CirclingStar", 8, {"sounds/nut.wav", "sounds/star.wav"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
