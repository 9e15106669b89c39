// The whole game, proven: every level's recorded solution finishes it from the progress a child
// playing in order has by then. content/levels/plan.json says, level by level, which block kinds
// are bought before it, how many stars its solution collects and the nuts the child holds after
// it. One test plays levels 1 to 40 in one data folder, buying as the plan says in the level's
// own block shop and checking the record after every level; one test per level plays it alone from
// the kinds owned by then, so a broken level is named at once and the levels run side by side; and
// every car drives the first ten levels, so no car is too big, too slow or too wobbly for them.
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
#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/car_engine.hpp"
#include "level/level.hpp"
#include "level/level_block.hpp"
#include "level/level_config.hpp"
#include "level/panel_purchase_block.hpp"
#include "level/scroll_blocks.hpp"
#include "level/window_blocks.hpp"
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

    // Buys the kinds the plan names for level `p` in that level's own block shop, as a child
    // does before playing it: the add-blocks button opens the shop, the list of offers is dragged
    // until the kind's panel is in view, the panel is pressed, and the shop is closed again.
    static void BuyInShop(const PlannedLevel& p, const std::filesystem::path& data) {
        Engine::LaunchOptions::Set("level", std::to_string(p.number));
        Engine::Runner runner(Engine::HeadlessRunOptions("Level", data, 960, 540));
        ASSERT_TRUE(runner.Start()) << runner.Error();
        Engine::World& world = runner.GetWorld();
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) runner.Frame();
        };
        auto pointer = [&](Engine::InputEvent::Type type, Engine::Vec2 at) {
            Engine::InputEvent e;
            e.type = type;
            e.position = at;
            world.GetSystem<Engine::InputSystem>()->State().Queue(e);
            runner.Frame();
        };
        auto tap = [&](const Engine::Object& element) {
            const Engine::Vec2 at =
                element.GetComponent<Engine::RectTransform>()->ScreenRect().Center();
            pointer(Engine::InputEvent::Type::PointerDown, at);
            pointer(Engine::InputEvent::Type::PointerUp, at);
        };
        frames(2);
        for (const auto& name : p.buy) {
            SCOPED_TRACE("buying " + name);
            const auto kind = BlockFromName(name);
            ASSERT_TRUE(kind) << "no block kind " << name;
            auto* palette = world.FindComponent<ScrollBlocks>();
            ASSERT_NE(palette, nullptr);
            Engine::Object* open = palette->Owner().Parent()->Find("AddBlocks");
            ASSERT_TRUE(open && open->ActiveInHierarchy()) << "the level offers its shop";
            tap(*open);
            frames(30);  // the window pops in
            auto* shop = world.FindComponent<WindowBlocks>();
            ASSERT_NE(shop, nullptr) << "the shop opened";
            auto* offers = shop->Owner().GetComponentInChildren<Engine::ScrollView>();
            ASSERT_NE(offers, nullptr);
            auto button = [&]() -> Engine::Object* {
                for (auto* panel : shop->Owner().GetComponentsInChildren<PanelPurchaseBlock>())
                    if (!panel->Owner().IsDestroying() && panel->Type() == *kind)
                        return &panel->Owner().GetComponentInChildren<Engine::Button>()->Owner();
                return nullptr;
            };
            ASSERT_NE(button(), nullptr) << "the shop offers " << name;
            const Engine::Rect view = offers->Viewport()->ScreenRect();
            for (int drags = 0; drags < 20; ++drags) {
                const Engine::Rect at =
                    button()->GetComponent<Engine::RectTransform>()->ScreenRect();
                if (view.Contains({at.x, at.Center().y}) &&
                    view.Contains({at.x + at.w - 1, at.Center().y}))
                    break;
                // A finger's swipe of half the list's width towards the offer, held still before
                // it is lifted so that the list stops where the finger left it.
                const float towards = at.Center().x > view.Center().x ? -1.0f : 1.0f;
                const Engine::Vec2 from = view.Center();
                pointer(Engine::InputEvent::Type::PointerDown, from);
                for (int i = 1; i <= 10; ++i)
                    pointer(Engine::InputEvent::Type::PointerMove,
                            {from.x + towards * view.w / 2 * i / 10, from.y});
                frames(10);
                pointer(Engine::InputEvent::Type::PointerUp,
                        {from.x + towards * view.w / 2, from.y});
                frames(60);
            }
            const std::int32_t before = Game::Nuts();
            tap(*button());
            frames(2);
            bool owned = false;
            for (const auto& block : Game::BlocksData())
                if (block.Type == *kind) owned = block.IsPurchased;
            EXPECT_TRUE(owned) << name << " was not bought; the child has " << before << " nuts";
            Engine::Object* close = shop->Owner().Find("Panel/ButtonClose");
            ASSERT_NE(close, nullptr);
            tap(*close);
            frames(40);
            ASSERT_EQ(world.FindComponent<WindowBlocks>(), nullptr) << "the shop closed";
        }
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
        Engine::RunOptions options = Engine::HeadlessRunOptions("Level", data, 192, 108);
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
        const std::string listed = config["_levels"][p.number - 1].get<std::string>();
        EXPECT_FALSE(listed.empty()) << "the level list names no file for level " << p.number;
        EXPECT_EQ(listed, p.file) << "level " << p.number << " of the level list";
        EXPECT_TRUE(std::filesystem::exists(std::string(NR_CONTENT_DIR) + "/" + p.file))
            << "level " << p.number << ": " << p.file << " is not there";
        EXPECT_TRUE(std::filesystem::exists(std::string(NR_CONTENT_DIR) + "/" + p.solution))
            << "level " << p.number << ": " << p.file << " has no recorded solution";
    }
}

// Levels 1 to the last, in order, in one data folder, as one child plays them.
TEST_F(Playthrough, TheWholeGameInOrderWithThePlannedPurchases) {
    ASSERT_FALSE(Plan().empty());
    const auto data = folder / "data";
    int nuts = 0;
    for (const auto& p : Plan()) {
        SCOPED_TRACE("level " + std::to_string(p.number));
        if (!p.buy.empty()) BuyInShop(p, data);
        if (HasFatalFailure()) break;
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
