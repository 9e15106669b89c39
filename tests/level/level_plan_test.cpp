// The table of nuts and prices in content/levels/README.md, worked out again from what the game
// really loads: the block prices and the nuts a star pays from the configuration, the stars and
// bonuses of every level from plan.json (which the playthrough proves against the real game). A
// price changed in the configuration without the table, or a table edited by hand, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/fields.hpp"
#include "engine/kvstore/prefs.hpp"
#include "game/block.hpp"
#include "game/game.hpp"
#include "support/temp_folder.hpp"

namespace {

// A file that cannot be opened gives an empty string. SetUp then fails on it, as an empty plan
// does not parse and an empty README has no markers.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Only spaces are cut, not tabs or line ends. The early return matters because substr would throw
// if given npos as its start.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The cells of a Markdown table row, without the outer bars.
std::vector<std::string> Cells(const std::string& row) {
    // The row must not be empty, since substr(1) skips its first bar. "| 1 | Hill |  |" gives "1",
    // "Hill" and "": an empty cell keeps its place, and nothing is added after the last bar.
    std::vector<std::string> cells;
    std::stringstream in(row.substr(1));
    for (std::string cell; std::getline(in, cell, '|');) cells.push_back(Trim(cell));
    return cells;
}

// SetUp gathers the three sources (configuration, plan.json and the README) and the test replays
// the plan level by level, comparing them as the balance moves.
class LevelPlan : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Engine::Prefs::Open(folder / "data"));
        Game::ResetForTests();
        std::string error;
        ASSERT_TRUE(Game::Init(&error)) << error;
        // Free kinds go straight into the owned list, so a plan that buys one is reported as
        // buying it twice.
        for (const BlockConfig& c : Game::BlocksConfig()) {
            prices[std::string(BlockName(c.Type()))] = static_cast<int>(c.Cost());
            if (c.Cost() == 0) owned.push_back(std::string(BlockName(c.Type())));
        }
        // With exceptions switched off, bad JSON comes back as a discarded value that the next
        // assertion can report.
        plan = Engine::Json::parse(Read(std::string(NR_CONTENT_DIR) + "/levels/plan.json"), nullptr,
                                   false);
        ASSERT_FALSE(plan.is_discarded()) << "plan.json does not parse";
        ASSERT_TRUE(plan.contains("levels"));

        const std::string readme = Read(std::string(NR_CONTENT_DIR) + "/levels/README.md");
        const auto begin = readme.find("<!-- plan:");
        const auto end = readme.find("<!-- end of plan -->");
        ASSERT_NE(begin, std::string::npos) << "the README has no plan table";
        ASSERT_NE(end, std::string::npos);
        std::stringstream in(readme.substr(begin, end - begin));
        for (std::string line; std::getline(in, line);) {
            // A digit after the bar picks the level rows and passes over the heading and the
            // dashes. The cast is needed because isdigit is undefined for negative char values.
            if (line.rfind("| ", 0) == 0 && std::isdigit(static_cast<unsigned char>(line[2])))
                rows.push_back(Cells(line));
            else if (line.rfind("The ", 0) == 0)
                summary = line;
        }
    }
    void TearDown() override {
        Game::ResetForTests();
        Engine::Prefs::Close();
    }

    Tests::TempFolder folder;
    std::map<std::string, int> prices;  // by kind name, as the configuration loads them
    std::vector<std::string> owned;     // kinds owned from the first launch
    Engine::Json plan;
    std::vector<std::vector<std::string>> rows;  // the README's table, one row per level
    std::string summary;                         // the line under it
};

TEST_F(LevelPlan, TheReadmeTableIsWhatTheConfigurationAndThePlanGive) {
    // The sizes are asserted first because the loop uses one index for both the rows and the
    // levels.
    const auto& levels = plan["levels"];
    ASSERT_EQ(rows.size(), levels.size()) << "one row per planned level";
    ASSERT_EQ(levels.size(), Game::LevelsConfig().size()) << "one planned level per configured one";
    const int factor = Game::FactorNutsForStar();

    // The balance nuts carries over from level to level. In leastRoom, -1 means that no purchase
    // has been seen yet.
    int nuts = 0, stars = 0, bonus = 0, leastRoom = -1;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& level = levels[i];
        const auto& row = rows[i];
        SCOPED_TRACE("level " + std::to_string(i + 1));
        // By index the cells are the level number, one that is not compared, nuts before,
        // purchases, nuts left, pay and nuts after.
        ASSERT_EQ(row.size(), 7u) << "cells of the row";
        EXPECT_EQ(row[0], std::to_string(i + 1));
        EXPECT_EQ(row[2], std::to_string(nuts)) << "nuts before";

        std::string bought;
        int cost = 0;
        for (const auto& entry : level.value("buy", Engine::Json::array())) {
            const std::string kind = entry.get<std::string>();
            // This has to stop the test before prices[kind] is read, because operator[] would add
            // an unknown kind at price 0.
            ASSERT_TRUE(prices.count(kind)) << kind << " is not a configured block kind";
            EXPECT_EQ(std::count(owned.begin(), owned.end(), kind), 0) << kind << " bought twice";
            owned.push_back(kind);
            cost += prices[kind];
            // Kinds A at 20 and B at 15 give "A (20), B (15)" and a cost of 35. The order is the
            // plan's, so the table must list them in the same order.
            bought +=
                (bought.empty() ? "" : ", ") + kind + " (" + std::to_string(prices[kind]) + ")";
        }
        EXPECT_EQ(row[3], bought.empty() ? "-" : bought)
            << "bought before it, at the configured price";
        // The cost is held against the balance before this level pays, so its own stars cannot
        // help to buy what is needed for it.
        EXPECT_LE(cost, nuts) << "the planned purchase is affordable";
        if (!bought.empty()) {
            EXPECT_EQ(row[4], std::to_string(nuts - cost)) << "left after buying";
            leastRoom = leastRoom < 0 ? nuts - cost : std::min(leastRoom, nuts - cost);
        } else {
            EXPECT_EQ(row[4], "");
        }

        const int levelStars = level.value("stars", 0), levelBonus = level.value("bonus", 0);
        // Three stars and a bonus of 5 read "3 + 5 bonus"; without a bonus the cell is just "3".
        EXPECT_EQ(row[5], std::to_string(levelStars) +
                              (levelBonus ? " + " + std::to_string(levelBonus) + " bonus" : ""));
        // With 40 nuts before, a cost of 35, three stars at 10 each and a bonus of 5, the balance
        // is 40 + 30 + 5 - 35 = 40.
        nuts += levelStars * factor + levelBonus - cost;
        stars += levelStars;
        bonus += levelBonus;
        EXPECT_EQ(row[6], std::to_string(nuts)) << "nuts after";
        // The default of -1 makes a missing entry fail, as an affordable plan never has a negative
        // balance.
        EXPECT_EQ(level.value("nutsAfter", -1), nuts) << "plan.json's balance after the level";
    }

    int kinds = 0, total = 0;
    // Going through the configured prices, not the plan, finds a priced kind that no level buys.
    for (const auto& [kind, price] : prices) {
        if (price == 0) continue;
        ++kinds;
        total += price;
        EXPECT_NE(std::find(owned.begin(), owned.end(), kind), owned.end())
            << kind << " is never bought, yet the line under the table says every kind is owned";
    }
    std::ostringstream expected;
    // The summary is compared as a whole, so in the README it has to stay on one line with exactly
    // this wording. When each priced kind is bought once, the pay less their total equals the nuts
    // kept.
    expected << "The " << kinds << " kinds that cost nuts come to " << total << "; the "
             << levels.size() << " levels pay " << stars * factor + bonus << " (" << stars
             << " stars and " << bonus << " nuts of bonus), so a child who plays them all owns "
             << "every kind and keeps " << nuts << " nuts for cars; the least room left at a "
             << "purchase is " << leastRoom << " nuts.";
    EXPECT_EQ(summary, expected.str());
}

}  // namespace
