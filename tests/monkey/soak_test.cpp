// A monkey soak: seeded random taps, drags, holds and keys on every scene (the main menu, the
// cars with buying, the map, every level, the sandbox; the windows they open are reached by the
// same taps), run headless through the executable, which the sanitized build has instrumented.
// After each run the store is opened and the record must hold its invariants. Some runs start
// from a record with every level done and many nuts; in levels, some replay the solution with
// random input mixed in, so that purchases and finishes happen during the soak.
//
// Too long for the suite: tests/soak [MINUTES] runs it, a round of each scene group by default
// and rounds with new seeds for MINUTES, with NR_SOAK_EVENTS events a menu scene (default 2000)
// and a tenth of that a level; CI plays one shorter round.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/fields.hpp"
#include "engine/kvstore/prefs.hpp"
#include "support/run_game.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using Engine::Json;

long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Random input on the 1920 x 1080 reference screen, from frame `first` on.
class Monkey {
public:
    explicit Monkey(std::uint32_t seed) : _random(seed) {}

    // `count` events (a tap, a drag, a hold or a key press counts as one), up to three frames
    // apart; the frame of the last is left in `frame`.
    Json Events(int count, std::int64_t& frame) {
        Json events = Json::array();
        for (int i = 0; i < count; ++i) {
            frame += Between(0, 3);
            const int kind = Between(0, 99);
            if (kind < 45) {
                events.push_back({{"frame", frame}, {"type", "tap"}, {"x", X()}, {"y", Y()}});
            } else if (kind < 65) {
                const int frames = Between(2, 20);
                events.push_back({{"frame", frame},
                                  {"type", "drag"},
                                  {"x", X()},
                                  {"y", Y()},
                                  {"to_x", X()},
                                  {"to_y", Y()},
                                  {"frames", frames}});
                frame += frames + 1;
            } else if (kind < 80) {  // a hold, wandering a little
                const double x = X(), y = Y();
                events.push_back({{"frame", frame}, {"type", "down"}, {"x", x}, {"y", y}});
                const int frames = Between(3, 40);
                events.push_back({{"frame", frame + frames / 2},
                                  {"type", "move"},
                                  {"x", x + Between(-40, 40)},
                                  {"y", y + Between(-40, 40)}});
                frame += frames;
                events.push_back({{"frame", frame}, {"type", "up"}, {"x", x}, {"y", y}});
            } else {
                static const char* const keys[] = {"Left",      "Right", "Left",  "Right",  "Up",
                                                   "Down",      "Space", "Enter", "Escape", "Tab",
                                                   "Backspace", "A",     "Num1"};
                const char* key = keys[Between(0, std::size(keys) - 1)];
                events.push_back({{"frame", frame}, {"type", "key_down"}, {"key", key}});
                frame += Between(1, 40);
                events.push_back({{"frame", frame}, {"type", "key_up"}, {"key", key}});
            }
        }
        return events;
    }

    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(_random);
    }

private:
    double X() { return Between(0, 1919); }
    double Y() { return Between(0, 1079); }
    std::mt19937 _random;
};

struct Configured {
    std::size_t levels = 0;
    std::vector<int> cars, blocks;  // the configured types in order
};

Configured ReadConfiguration() {
    const Json config = Json::parse(std::ifstream(fs::path(NR_CONTENT_DIR) / "config/Game.json"));
    Configured c;
    c.levels = config["_levels"].size();
    for (const auto& car : config["_cars"]) c.cars.push_back(car["_type"].get<int>());
    for (const auto& block : config["_blocks"]) c.blocks.push_back(block["_type"].get<int>());
    return c;
}

// Every level done with its stars, many nuts, only the free car owned: the shops can sell.
Json RichRecord(const Configured& c) {
    Json record = {{"Levels", Json::array()},
                   {"Cars", Json::array()},
                   {"Blocks", Json::array()},
                   {"Nuts", 100000},
                   {"Car", c.cars.front()}};
    for (std::size_t i = 0; i < c.levels; ++i)
        record["Levels"].push_back({{"ShowFullCompleted", true},
                                    {"Completed", true},
                                    {"CollectedStars", {0, 1, 2}},
                                    {"CountStars", 3}});
    for (int car : c.cars)
        record["Cars"].push_back({{"Type", car}, {"IsPurchased", car == c.cars.front()}});
    for (int block : c.blocks)
        record["Blocks"].push_back({{"Type", block}, {"IsPurchased", false}});
    return record;
}

void Store(const fs::path& data, const Json& record) {
    fs::create_directories(data);
    ASSERT_TRUE(Engine::Prefs::Open(data));
    Engine::Prefs::SetString("Game", record.dump());
    ASSERT_TRUE(Engine::Prefs::Save());
    Engine::Prefs::Close();
}

// The record the executable left in `data`, read as the game reads its store.
Json Stored(const fs::path& data) {
    auto [status, output] = Tests::RunGame("--dump-prefs --data-dir " + data.string());
    EXPECT_EQ(status, 0) << output;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const Json entry = Json::parse(line, nullptr, false);
        if (entry.is_object() && entry.value("key", "") == "Game")
            return Json::parse(entry["value"].get<std::string>(), nullptr, false);
    }
    return Json();
}

// What every record must hold after a run, and what it must keep of the one before it.
void ExpectInvariants(const Json& record, const Json& before, const Configured& c,
                      const std::string& run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(record.is_object()) << "a record is stored";
    EXPECT_GE(record["Nuts"].get<long>(), 0) << "nuts never negative";
    ASSERT_EQ(record["Levels"].size(), c.levels) << "a level entry per configured level";
    ASSERT_EQ(record["Cars"].size(), c.cars.size()) << "a car entry per configured car";
    ASSERT_EQ(record["Blocks"].size(), c.blocks.size()) << "a block entry per configured kind";
    bool chosenOwned = false;
    for (const auto& car : record["Cars"]) {
        if (car["Type"] == record["Car"] && car["IsPurchased"] == true) chosenOwned = true;
    }
    EXPECT_TRUE(chosenOwned) << "the chosen car is owned: " << record.dump();
    for (const auto& level : record["Levels"]) {
        for (const auto& star : level["CollectedStars"]) {
            EXPECT_TRUE(star >= 0 && star < level["CountStars"]) << level.dump();
        }
    }
    if (!before.is_object()) return;
    for (std::size_t i = 0; i < c.levels; ++i) {
        if (before["Levels"][i]["Completed"] == true) {
            EXPECT_EQ(record["Levels"][i]["Completed"], true) << "level " << i + 1 << " stays done";
        }
    }
    for (std::size_t i = 0; i < c.cars.size(); ++i) {
        if (before["Cars"][i]["IsPurchased"] == true) {
            EXPECT_EQ(record["Cars"][i]["IsPurchased"], true) << "a bought car stays bought";
        }
    }
    for (std::size_t i = 0; i < c.blocks.size(); ++i) {
        if (before["Blocks"][i]["IsPurchased"] == true) {
            EXPECT_EQ(record["Blocks"][i]["IsPurchased"], true) << "a bought block stays bought";
        }
    }
}

// The scenes one test plays in a row in one data folder, so that what a run bought or finished
// is there for the next: a menu scene, or a range of levels.
struct Group {
    const char* scene;
    int firstLevel = 0, lastLevel = 0;  // for "Level": 1 is the first
};

std::string Describe(const Group& g) {
    return g.firstLevel
               ? "Levels" + std::to_string(g.firstLevel) + "To" + std::to_string(g.lastLevel)
               : std::string(g.scene);
}

// One round of a group from `seed`: `events` random events a menu scene in two runs, a tenth
// of that a level. After each run the game is launched once more, as the player would, and the
// record it then holds is checked. Returns the number of random events played.
long Round(const Group& group, std::uint32_t seed, long events) {
    const Configured c = ReadConfiguration();
    Monkey monkey(seed);
    Tests::TempFolder folder;
    const fs::path data = folder / "data";
    if (seed % 2 == 0) Store(data, RichRecord(c));
    std::vector<int> levels;
    for (int level = group.firstLevel; level && level <= group.lastLevel; ++level)
        if (std::size_t(level) <= c.levels) levels.push_back(level);
    if (levels.empty()) levels = {0, 0};  // a menu scene: two runs
    const long budget = group.firstLevel ? std::max<long>(events / 10, 20) : events / 2;
    Json before;
    long played = 0;
    for (std::size_t run = 0; run < levels.size(); ++run) {
        const int level = levels[run];
        Json script = {{"events", Json::array()}};
        std::int64_t frame = 10;
        if (level && monkey.Between(0, 1) == 0) {
            // The solution, with random input mixed in from half its length on.
            char name[64];
            std::snprintf(name, sizeof name, "levels/level_%02d.solution.json", level);
            if (std::ifstream in(fs::path(NR_CONTENT_DIR) / name); in) {
                script = Json::parse(in);
                frame = script["events"].back()["frame"].get<std::int64_t>() / 2;
            }
        }
        const Json random = monkey.Events(static_cast<int>(budget), frame);
        for (const auto& e : random) script["events"].push_back(e);
        const fs::path file = folder / "script.json";
        Tests::WriteFile(file, script.dump());
        const std::string where = std::string(group.scene) +
                                  (level ? " " + std::to_string(level) : "") + ", seed " +
                                  std::to_string(seed) + ", run " + std::to_string(run);
        const std::string folders =
            " --content-dir " + std::string(NR_CONTENT_DIR) + " --data-dir " + data.string();
        auto [status, output] = Tests::RunGame("--headless --frames " + std::to_string(frame + 30) +
                                               folders + " --scene " + group.scene +
                                               (level ? " --level " + std::to_string(level) : "") +
                                               " --script " + file.string() + " 2>&1");
        EXPECT_EQ(status, 0) << where << "\n" << output.substr(0, 6000);
        auto [again, relaunched] = Tests::RunGame("--headless --frames 2" + folders + " 2>&1");
        EXPECT_EQ(again, 0) << where << ", launched again\n" << relaunched.substr(0, 6000);
        const Json record = Stored(data);
        ExpectInvariants(record, before, c, where);
        if (::testing::Test::HasFailure()) break;
        before = record;
        played += static_cast<long>(random.size());
    }
    return played;
}

class Soak : public ::testing::TestWithParam<Group> {};

TEST_P(Soak, RandomInputKeepsTheRecordWhole) {
    const long events = EnvNumber("NR_SOAK_EVENTS", 2000);
    const long minutes = EnvNumber("NR_SOAK_MINUTES", 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(minutes);
    std::uint32_t seed = static_cast<std::uint32_t>(EnvNumber("NR_SOAK_SEED", 1));
    long played = 0, rounds = 0;
    do {
        played += Round(GetParam(), seed++, events);
        ++rounds;
    } while (!HasFailure() && std::chrono::steady_clock::now() < end);
    std::printf("soak %s: %ld rounds, %ld random events, seeds %u to %u\n",
                Describe(GetParam()).c_str(), rounds, played, seed - std::uint32_t(rounds),
                seed - 1);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, Soak,
                         ::testing::Values(Group{"Main"}, Group{"Cars"}, Group{"Map"},
                                           Group{"Sandbox"}, Group{"Level", 1, 10},
                                           Group{"Level", 11, 20}, Group{"Level", 21, 30},
                                           Group{"Level", 31, 40}),
                         [](const auto& info) { return Describe(info.param); });

}  // namespace
