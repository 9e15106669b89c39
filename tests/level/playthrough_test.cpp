// The whole game, proven: every level's recorded solution finishes it from the progress a child
// playing in order has by then. content/levels/plan.json says, level by level, which block kinds
// are bought before it, how many stars its solution collects and the nuts the child holds after
// it. One test plays levels 1 to 40 in one data folder, buying as the plan says and checking the
// record after every level; one test per level plays it alone from the kinds owned by then, so a
// broken level is named at once and the levels run side by side; and every car drives the first
// ten levels, so no car is too big, too slow or too wobbly for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/events/notifier_events.hpp"
#include "core/events/type_event.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/data/fields.hpp"
#include "engine/input/input_script.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/car_engine.hpp"
#include "level/level.hpp"
#include "level/level_block.hpp"
#include "level/level_config.hpp"
#include "support/temp_folder.hpp"

namespace {

struct PlannedLevel {
    int number = 0;
    std::string file;              // content path of the layout
    std::string solution;          // content path of its recorded solution
    std::vector<std::string> buy;  // block kinds bought right before it
    int stars = 0;                 // stars its solution collects
    int bonus = 0;                 // nuts its bonus blocks pay in that run
    int nutsAfter = 0;             // the balance after it, purchases before it paid
};

std::vector<PlannedLevel> LoadPlan() {
    std::ifstream in(std::string(NR_CONTENT_DIR) + "/levels/plan.json");
    Engine::Json root = Engine::Json::parse(in, nullptr, false);
    std::vector<PlannedLevel> plan;
    if (root.is_discarded() || !root.contains("levels")) return plan;
    for (const auto& l : root["levels"]) {
        PlannedLevel p;
        p.number = static_cast<int>(plan.size()) + 1;
        p.file = l.value("file", "");
        p.solution = l.value("solution", "");
        for (const auto& kind : l.value("buy", Engine::Json::array())) p.buy.push_back(kind);
        p.stars = l.value("stars", 0);
        p.bonus = l.value("bonus", 0);
        p.nutsAfter = l.value("nutsAfter", 0);
        plan.push_back(p);
    }
    return plan;
}

const std::vector<PlannedLevel>& Plan() {
    static const std::vector<PlannedLevel> plan = LoadPlan();
    return plan;
}

// Sums the bonus a run reports, as the level does, starting again at every mode switch.
struct BonusWatch {
    int bonus = 0;
    void OnBonus(int value) { bonus += value; }
    void OnSwitch(Level::State) { bonus = 0; }
};

// What one level's run left in the record.
struct Outcome {
    bool completed = false;
    std::vector<std::int32_t> stars;
    int countStars = 0;
    int bonus = 0;
    int nuts = 0;
    Engine::Vec2 car;  // where the car got to, for the message when it did not finish
};

class Playthrough : public ::testing::Test {
protected:
    void TearDown() override { Engine::LaunchOptions::ClearValues(); }

    // Opens the record of `data` outside a run, as the block shop changes it, and hands it over.
    template <class Change>
    static void WithRecord(const std::filesystem::path& data, Change change) {
        ASSERT_TRUE(Engine::Prefs::Open(data));
        Game::ResetForTests();
        std::string error;
        ASSERT_TRUE(Game::Init(&error)) << error;
        change();
        Game::Save();
        Game::ResetForTests();
        Engine::Prefs::Close();
    }

    // Buys a block kind the way the block shop does: its configured price, through TryPurchase.
    static ::testing::AssertionResult Buy(const std::string& name) {
        auto kind = BlockFromName(name);
        if (!kind) return ::testing::AssertionFailure() << "no block kind " << name;
        for (const auto& config : Game::BlocksConfig()) {
            if (config.Type() != *kind) continue;
            for (auto& data : Game::BlocksData()) {
                if (data.Type != *kind) continue;
                if (data.IsPurchased) return ::testing::AssertionFailure() << name << " is owned";
                if (!Game::TryPurchase(config.Cost(), data.IsPurchased))
                    return ::testing::AssertionFailure() << name << " costs " << config.Cost()
                                                         << ", the child has " << Game::Nuts();
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << name << " is not in the configuration";
    }

    // Owns, without paying, every kind the plan buys up to level `number`: the palette a child
    // playing in order has there.
    static void OwnKindsBoughtBy(const std::filesystem::path& data, int number) {
        WithRecord(data, [&] {
            for (const auto& earlier : Plan()) {
                if (earlier.number > number) break;
                for (const auto& name : earlier.buy)
                    for (auto& block : Game::BlocksData())
                        if (BlockFromName(name) == block.Type) block.IsPurchased = true;
            }
        });
    }

    // Plays level `p` by its solution in the data folder `data`, in a small headless window (the
    // solutions do not depend on the screen's size; the drawing does), with the chosen car or
    // `car`.
    static Outcome Play(const PlannedLevel& p, const std::filesystem::path& data,
                        std::optional<Car> car = std::nullopt) {
        Outcome out;
        Engine::LaunchOptions::Set("level", std::to_string(p.number));
        if (car) Engine::LaunchOptions::Set("car", std::string(CarName(*car)));
        Engine::RunOptions options;
        options.headless = true;
        options.width = 192;
        options.height = 108;
        options.scene = "Level";
        options.dataDir = data;
        options.script = std::string(NR_CONTENT_DIR) + "/" + p.solution;
        Engine::InputScript script;
        std::string error;
        EXPECT_TRUE(script.Load(options.script, &error)) << error;
        Engine::Runner runner(options);
        EXPECT_TRUE(runner.Start()) << runner.Error();
        if (runner.ExitCode() != Engine::ExitOk || Game::Level() != p.number - 1) return out;
        if (car) {
            EXPECT_EQ(Game::Car(), *car) << "--car chose another car";
        }

        BonusWatch watch;
        LevelBlock::EventAddBonus.Subscribe(Core::Bind<&BonusWatch::OnBonus>(&watch));
        Level::EventSwitchMode.Subscribe(Core::Bind<&BonusWatch::OnSwitch>(&watch));
        const LevelData& record = Game::LevelsData()[p.number - 1];
        // The solution's input, then up to ten seconds more to roll home.
        const std::int64_t last = script.LastFrame() + 600;
        while (runner.FrameNumber() < last && !record.Completed) runner.Frame();
        for (int i = 0; i < 3; ++i) runner.Frame();  // the finish's reaction and the record
        LevelBlock::EventAddBonus.Unsubscribe(Core::Bind<&BonusWatch::OnBonus>(&watch));
        Level::EventSwitchMode.Unsubscribe(Core::Bind<&BonusWatch::OnSwitch>(&watch));

        out.completed = record.Completed;
        out.stars = record.CollectedStars;
        out.countStars = record.CountStars;
        out.bonus = watch.bonus;
        out.nuts = Game::Nuts();
        for (Engine::Object* root : runner.GetWorld().Roots())
            if (auto* level = root->GetComponentInChildren<LevelConfig>())
                if (level->Car()) out.car = level->Car()->Owner().Position();
        return out;
    }

    static void ExpectSolved(const PlannedLevel& p, const Outcome& o) {
        EXPECT_TRUE(o.completed) << p.file << " was not finished by " << p.solution
                                 << "; the car got to (" << o.car.x << ", " << o.car.y << ")";
        EXPECT_EQ(static_cast<int>(o.stars.size()), p.stars)
            << p.file << ": stars collected by its solution";
        EXPECT_EQ(std::set<std::int32_t>(o.stars.begin(), o.stars.end()).size(), o.stars.size())
            << p.file << ": a star saved twice";
        EXPECT_EQ(o.countStars, p.stars) << p.file << ": its solution collects every star";
        EXPECT_EQ(o.bonus, p.bonus) << p.file << ": bonus paid in the solution's run";
    }

    Tests::TempFolder folder;
};

TEST_F(Playthrough, ThePlanCoversEveryConfiguredLevel) {
    std::ifstream in(std::string(NR_CONTENT_DIR) + "/config/Game.json");
    Engine::Json config = Engine::Json::parse(in, nullptr, false);
    ASSERT_FALSE(config.is_discarded());
    ASSERT_EQ(Plan().size(), config["_levels"].size());
    for (const auto& p : Plan()) {
        EXPECT_EQ(config["_levels"][p.number - 1].get<std::string>(), p.file);
        EXPECT_TRUE(std::filesystem::exists(std::string(NR_CONTENT_DIR) + "/" + p.solution))
            << p.file << " has no recorded solution";
    }
}

// Levels 1 to the last, in order, in one data folder, as one child plays them.
TEST_F(Playthrough, TheWholeGameInOrderWithThePlannedPurchases) {
    ASSERT_FALSE(Plan().empty());
    const auto data = folder / "data";
    int nuts = 0;
    for (const auto& p : Plan()) {
        SCOPED_TRACE("level " + std::to_string(p.number));
        WithRecord(data, [&] {
            for (const auto& kind : p.buy) EXPECT_TRUE(Buy(kind));
        });
        Outcome o = Play(p, data);
        ExpectSolved(p, o);
        if (!o.completed) break;  // every later level builds on this one's nuts
        EXPECT_EQ(o.nuts, p.nutsAfter) << "the balance after " << p.file;
        nuts = o.nuts;
    }
    EXPECT_EQ(nuts, Plan().back().nutsAfter);
}

// One level alone, from the block kinds a child owns by then.
class PlaythroughLevel : public Playthrough, public ::testing::WithParamInterface<int> {};

TEST_P(PlaythroughLevel, ItsSolutionFinishesIt) {
    const int number = GetParam();
    ASSERT_LE(number, static_cast<int>(Plan().size()));
    const PlannedLevel& p = Plan()[number - 1];
    const auto data = folder / "data";
    OwnKindsBoughtBy(data, number);
    ExpectSolved(p, Play(p, data));
}

INSTANTIATE_TEST_SUITE_P(Levels, PlaythroughLevel,
                         ::testing::Range(1, static_cast<int>(Plan().size()) + 1));

// One car on the first ten levels (as many as there are), each from the kinds owned by then.
class PlaythroughCar : public Playthrough, public ::testing::WithParamInterface<int> {};

TEST_P(PlaythroughCar, ItFinishesTheFirstTenLevels) {
    const Car car = static_cast<Car>(GetParam());
    ASSERT_FALSE(Plan().empty());
    const int count = std::min(10, static_cast<int>(Plan().size()));
    for (int number = 1; number <= count; ++number) {
        const PlannedLevel& p = Plan()[number - 1];
        const auto data = folder / ("level" + std::to_string(number));
        OwnKindsBoughtBy(data, number);
        WithRecord(data, [&] {
            for (CarData& owned : Game::CarsData())
                if (owned.Type == car) owned.IsPurchased = true;
        });
        Outcome o = Play(p, data, car);
        EXPECT_TRUE(o.completed) << CarName(car) << " did not finish " << p.file << " by "
                                 << p.solution << "; it got to (" << o.car.x << ", " << o.car.y
                                 << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, PlaythroughCar, ::testing::Range(0, CarCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(CarName(static_cast<Car>(info.param)));
                         });

}  // namespace
