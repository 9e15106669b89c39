// The real game process killed -9 again and again while it finishes levels and buys cars: after
// every kill the store, read by --dump-prefs as the next launch would find it, holds nuts, stars
// and completions that moved together and never went back. NR_KILL_RUNS sets how many launches
// (scripts/kill-run runs a long series); the figures of the run are printed at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/fields.hpp"
#include "game/car.hpp"
#include "platform/analytics_service.hpp"
#include "support/game_process.hpp"
#include "support/run_game.hpp"
#include "support/temp_folder.hpp"

namespace {

using Engine::Json;
using namespace std::chrono_literals;

const std::string Content = NR_CONTENT_DIR;

// The levels played, from the first.
constexpr int PlayedLevels = 7;

// What the store holds for the progress, as the next launch finds it.
struct Stored {
    bool present = false;
    Json record;
    std::vector<std::string> otherKeys;  // a record kept aside would show here
};

Stored ReadStore(const std::filesystem::path& data) {
    Stored s;
    auto [status, output] = Tests::RunGame("--dump-prefs --data-dir " + data.string());
    EXPECT_EQ(status, 0) << output;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        Json entry = Json::parse(line, nullptr, false);
        if (entry.is_discarded()) {
            ADD_FAILURE() << "--dump-prefs printed " << line;
            continue;
        }
        const std::string key = entry["key"];
        if (key == "Game") {
            s.record = Json::parse(entry["value"].get<std::string>(), nullptr, false);
            s.present = !s.record.is_discarded();
            EXPECT_TRUE(s.present) << "the stored record is whole JSON";
        } else if (key.rfind("Game", 0) == 0) {
            s.otherKeys.push_back(key);
        }
    }
    return s;
}

// The shipped prices and nut factor.
struct Prices {
    int factor = 0;
    std::map<int, int> cars, blocks;  // by Type
    std::map<int, int> bonus;         // block kinds that pay a bonus, by Type
};

Prices ReadPrices() {
    Json config = Json::parse(std::ifstream(Content + "/config/Game.json"));
    Prices p;
    p.factor = config["_factorNutsForStar"];
    for (const Json& c : config["_cars"]) p.cars[c["_type"].get<int>()] = c["_cost"].get<int>();
    for (const Json& b : config["_blocks"]) {
        p.blocks[b["_type"].get<int>()] = b["_cost"].get<int>();
        if (b.value("_bonus", 0) > 0) p.bonus[b["_type"].get<int>()] = b["_bonus"].get<int>();
    }
    return p;
}

// The most a finish of `level` can pay beyond its stars: the bonus blocks its layout holds
// (the kill run buys no block kinds, so the child places none that pay).
int LevelBonus(int level, const Prices& prices) {
    int bonus = 0;
    auto visit = [&](const Json& node, auto&& self) -> void {
        if (node.is_object()) {
            if (node.contains("template") && node["template"].is_string()) {
                const std::string file = node["template"];
                const Json block = file.rfind("blocks/", 0) == 0
                                       ? Json::parse(std::ifstream(Content + "/" + file))
                                       : Json::object();
                if (block.contains("components"))
                    for (const Json& c : block["components"])
                        if (c["type"] == "LevelBlock" && c["fields"].contains("_type")) {
                            auto paid = prices.bonus.find(c["fields"]["_type"].get<int>());
                            if (paid != prices.bonus.end()) bonus += paid->second;
                        }
            }
            for (const auto& [key, value] : node.items()) self(value, self);
        } else if (node.is_array()) {
            for (const Json& value : node) self(value, self);
        }
    };
    char name[64];
    std::snprintf(name, sizeof name, "/levels/level_%02d.json", level);
    visit(Json::parse(std::ifstream(Content + name)), visit);
    return bonus;
}

constexpr int Premium = 10;

// The figures a record is checked by.
struct Tally {
    long nuts = 0;
    long spent = 0;  // prices of everything owned that was bought
    long stars = 0;
    std::vector<bool> completed;
    std::vector<std::set<int>> collected;
    std::set<int> carsOwned, blocksOwned;
};

Tally Count(const Stored& s, const Prices& prices) {
    Tally t;
    if (!s.present) return t;
    t.nuts = s.record.at("Nuts").get<long>();
    for (const Json& level : s.record.at("Levels")) {
        t.completed.push_back(level.at("Completed").get<bool>());
        std::set<int> stars;
        for (const Json& i : level.at("CollectedStars")) stars.insert(i.get<int>());
        t.stars += static_cast<long>(stars.size());
        t.collected.push_back(std::move(stars));
    }
    for (const Json& car : s.record.at("Cars"))
        if (car.at("IsPurchased").get<bool>()) {
            const int type = car.at("Type").get<int>();
            t.carsOwned.insert(type);
            if (type != Premium) t.spent += prices.cars.at(type);
        }
    for (const Json& block : s.record.at("Blocks"))
        if (block.at("IsPurchased").get<bool>()) {
            const int type = block.at("Type").get<int>();
            t.blocksOwned.insert(type);
            t.spent += prices.blocks.at(type);
        }
    return t;
}

// Everything wrong between two readings of the store; empty when nothing is. `bonus` is what
// the level played may pay beyond its stars when it is completed.
std::vector<std::string> Faults(const Stored& before, const Stored& after, const Prices& prices,
                                int bonus) {
    std::vector<std::string> faults;
    if (before.present && !after.present) faults.push_back("the record is gone");
    for (const std::string& key : after.otherKeys)
        if (std::find(before.otherKeys.begin(), before.otherKeys.end(), key) ==
            before.otherKeys.end())
            faults.push_back("a record was put aside under " + key);
    if (!after.present) return faults;
    const Tally b = Count(before, prices), a = Count(after, prices);
    if (a.nuts < 0) faults.push_back("nuts below zero");
    for (std::size_t i = 0; i < a.completed.size(); ++i) {
        const std::string level = "level " + std::to_string(i + 1);
        if (!a.completed[i] && !a.collected[i].empty())
            faults.push_back(level + " has stars saved but is not completed");
        if (i >= b.completed.size()) continue;
        if (b.completed[i] && !a.completed[i]) faults.push_back(level + " is no longer completed");
        if (!std::includes(a.collected[i].begin(), a.collected[i].end(), b.collected[i].begin(),
                           b.collected[i].end()))
            faults.push_back(level + " lost stars");
    }
    for (int car : b.carsOwned)
        if (!a.carsOwned.count(car)) faults.push_back("car " + std::to_string(car) + " lost");
    for (int block : b.blocksOwned)
        if (!a.blocksOwned.count(block))
            faults.push_back("block kind " + std::to_string(block) + " lost");
    // Every nut is earned by a saved star or the bonus of a completion saved with it, or went
    // into something owned.
    int completions = 0;
    for (std::size_t i = 0; i < a.completed.size(); ++i)
        completions += a.completed[i] && (i >= b.completed.size() || !b.completed[i]);
    const long earned = (a.nuts + a.spent) - (b.nuts + b.spent);
    const long paid = (a.stars - b.stars) * prices.factor;
    if (earned < paid || earned > paid + completions * bonus)
        faults.push_back("nuts earned " + std::to_string(earned) + " for stars worth " +
                         std::to_string(paid) + " and " + std::to_string(completions) +
                         " completions (nuts " + std::to_string(b.nuts) + " -> " +
                         std::to_string(a.nuts) + ")");
    return faults;
}

// The last frame of a level's recorded solution.
int LastFrame(int level) {
    char name[64];
    std::snprintf(name, sizeof name, "/levels/level_%02d.solution.json", level);
    Json solution = Json::parse(std::ifstream(Content + name));
    int last = 0;
    for (const Json& e : solution["events"])
        last = std::max(last, e.contains("frame") ? e["frame"].get<int>()
                                                  : static_cast<int>(e["time"].get<double>() * 60));
    return last;
}

int RunsFromEnvironment(int otherwise) {
    const char* text = std::getenv("NR_KILL_RUNS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : otherwise;
}

TEST(ProgressKill, NutsStarsAndCompletionsMoveTogetherAndNeverBackWhateverMomentAKillComes) {
    const Prices prices = ReadPrices();
    const int runs = RunsFromEnvironment(30);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);

    Tests::TempFolder folder;
    const std::string buyScript = (folder / "buy.json").string();
    // The buy button of the car in the middle of the car selector.
    std::ofstream(buyScript) << R"({"events":[{"frame":90,"type":"tap","x":960,"y":920}]})";

    // How long a launch takes: a start that stops at once, then a frame's share of a level
    // played to its end.
    auto timed = [](const std::vector<std::string>& args) {
        const auto started = std::chrono::steady_clock::now();
        Tests::GameProcess game(args);
        EXPECT_TRUE(game.Started());
        EXPECT_TRUE(game.WaitFor(120s));
        EXPECT_EQ(game.ExitStatus(), 0);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    double startSeconds =
        timed({"--headless", "--size", "192x108", "--data-dir", (folder / "timing").string(),
               "--scene", "Level", "--frames", "1"});
    double frameSeconds = -1;

    int kills = 0, losses = 0, finishes = 0, purchases = 0, players = 1;
    std::filesystem::path data = folder / "player1";
    Stored last = ReadStore(data);
    for (int run = 0; run < runs; ++run) {
        const Tally now = Count(last, prices);
        // A car the nuts pay for is bought; otherwise the first level not completed is played.
        int car = -1;
        for (const auto& [type, cost] : prices.cars)
            if (cost > 0 && type != Premium && !now.carsOwned.count(type) && now.nuts >= cost) {
                car = type;
                break;
            }
        int level = 0;
        for (int i = 0; i < PlayedLevels && !level; ++i)
            if (i >= static_cast<int>(now.completed.size()) || !now.completed[i]) level = i + 1;
        if (car < 0 && !level) {  // this player has done it all: the next one starts
            data = folder / ("player" + std::to_string(++players));
            last = ReadStore(data);
            --run;
            continue;
        }
        std::vector<std::string> args = {"--headless", "--size", "192x108", "--data-dir",
                                         data.string()};
        int frames = 0, saveFrame = 0;  // the run's length and about when it saves what was won
        if (car >= 0) {
            frames = 150;
            saveFrame = 90;
            args.insert(args.end(),
                        {"--scene", "Cars", "--car", std::string(CarName(static_cast<Car>(car))),
                         "--script", buyScript, "--frames", std::to_string(frames)});
        } else {
            char script[64];
            std::snprintf(script, sizeof script, "/levels/level_%02d.solution.json", level);
            saveFrame = LastFrame(level);
            frames = saveFrame + 240;
            args.insert(args.end(),
                        {"--scene", "Level", "--level", std::to_string(level), "--script",
                         Content + script, "--frames", std::to_string(frames)});
        }
        SCOPED_TRACE("run " + std::to_string(run) + (car >= 0 ? ": buying car " : ": level ") +
                     std::to_string(car >= 0 ? car : level));

        bool killed = false;
        if (frameSeconds < 0) {  // the first level runs to its end to time a frame
            frameSeconds = std::max(0.0, timed(args) - startSeconds) / frames;
        } else if (run % 3 == 2) {
            // Every third launch is spared: however busy the machine and however early the
            // kills fall, the player gets far enough to win levels and buy cars.
            Tests::GameProcess game(args);
            ASSERT_TRUE(game.Started());
            ASSERT_TRUE(game.WaitFor(120s));
            EXPECT_EQ(game.ExitStatus(), 0);
        } else {
            // Half the kills anywhere in the run, half close to where it saves what was won.
            const double end = startSeconds + frames * frameSeconds;
            const double save = startSeconds + saveFrame * frameSeconds;
            const double wait =
                unit(random) < 0.5 ? unit(random) * end : save + (unit(random) - 0.5) * 0.2 * end;
            const auto started = std::chrono::steady_clock::now();
            Tests::GameProcess game(args);
            ASSERT_TRUE(game.Started());
            if (!game.WaitFor(std::chrono::duration<double>(std::max(0.0, wait))))
                killed = game.Kill();
            if (!killed) {
                ASSERT_TRUE(game.WaitFor(120s));
                EXPECT_EQ(game.ExitStatus(), 0);
                // A run that ended sooner than foreseen (the timing launches met a busier
                // machine): the estimates shrink to it, so that kills keep falling inside runs.
                const double took =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                        .count();
                if (took < end) {
                    startSeconds *= took / end;
                    frameSeconds *= took / end;
                }
            }
        }
        kills += killed;

        Stored next = ReadStore(data);
        const std::vector<std::string> faults =
            Faults(last, next, prices, car >= 0 ? 0 : LevelBonus(level, prices));
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
        losses += !faults.empty();
        const Tally after = Count(next, prices);
        if (car < 0 && level <= static_cast<int>(after.completed.size()) &&
            after.completed[level - 1] &&
            (level > static_cast<int>(now.completed.size()) || !now.completed[level - 1]))
            ++finishes;
        if (car >= 0 && after.carsOwned.count(car)) ++purchases;
        last = std::move(next);
    }
    std::printf(
        "kill run: %d launches, %d killed -9, %d levels finished, %d cars bought, %d "
        "players, %d losses\n",
        runs, kills, finishes, purchases, players, losses);
    RecordProperty("kills", kills);
    RecordProperty("losses", losses);
    EXPECT_GT(kills, runs / 3) << "most launches were cut short";
    EXPECT_GT(finishes, 0);
    EXPECT_GT(purchases, 0);
}

// Analytics go to their file in small batches while the game runs: a run killed after an event
// keeps it, and every line of the file is a whole event.
TEST(ProgressKill, AKilledRunKeepsTheAnalyticsBatchesWrittenBeforeIt) {
    Tests::TempFolder data;
    const std::filesystem::path file = data / Platform::AnalyticsService::FileName;
    Tests::GameProcess game({"--headless", "--size", "192x108", "--data-dir", data.Path().string(),
                             "--scene", "Level", "--level", "1", "--script",
                             Content + "/levels/level_01.solution.json", "--frames", "1000000"});
    ASSERT_TRUE(game.Started());
    const auto until = std::chrono::steady_clock::now() + 120s;
    while (Tests::ReadFile(file).find("Level completed") == std::string::npos &&
           std::chrono::steady_clock::now() < until && game.Running())
        game.WaitFor(20ms);
    ASSERT_TRUE(game.Kill()) << "the game was still running when it was killed";
    const std::string written = Tests::ReadFile(file);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\n');
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(Json::parse(line, nullptr, false).is_discarded()) << line;
    EXPECT_NE(written.find(R"({"name":"Level completed","params":{"Firts time":true,"Level":1}})"),
              std::string::npos)
        << written;

    // The next run goes on after the kept lines.
    auto [status, output] = Tests::RunGame("--headless --size 192x108 --frames 2 --data-dir " +
                                           data.Path().string() + " 2>/dev/null");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Tests::ReadFile(file).substr(0, written.size()), written);
}

}  // namespace
