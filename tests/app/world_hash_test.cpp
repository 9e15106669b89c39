// The physics is deterministic for the same binary and the same input: a level's solution played
// twice ends with the same world hash, and so does the replay of a run recorded with --record.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "support/run_game.hpp"
#include "support/temp_folder.hpp"

namespace {

// Level 2's solution pulls a slope out of the palette, starts the run and drives to the finish.
const std::string kSolution = std::string(NR_CONTENT_DIR) + "/levels/level_02.solution.json";

class WorldHashTest : public ::testing::Test {
protected:
    // The hash a headless run of level 2 prints at its end, with `extra` options.
    std::string Hash(const std::string& name, const std::string& extra) {
        auto [status, output] = Tests::RunGame(
            "--headless --size 192x108 --frames 500 --world-hash --scene Level --level 2 "
            "--data-dir " +
            (folder / name).string() + " " + extra + " 2>/dev/null");
        EXPECT_EQ(status, 0) << output;
        std::smatch m;
        static const std::regex line("world-hash ([0-9a-f]{16})\n");
        EXPECT_TRUE(std::regex_search(output, m, line)) << output;
        return m.empty() ? "" : m[1].str();
    }
    Tests::TempFolder folder;
};

TEST_F(WorldHashTest, TheSameInputEndsInTheSameState) {
    const std::string first = Hash("a", "--script " + kSolution);
    EXPECT_EQ(Hash("b", "--script " + kSolution), first);
    EXPECT_NE(Hash("c", ""), first) << "without the solution's input the world ends elsewhere";
}

TEST_F(WorldHashTest, ARecordedRunReplaysToTheSameState) {
    const std::string recording = (folder / "run.json").string();
    const std::string played = Hash("a", "--script " + kSolution + " --record " + recording);
    std::ifstream in(recording);
    ASSERT_TRUE(in) << "the recording was written";
    EXPECT_EQ(Hash("b", "--script " + recording), played);
}

}  // namespace
