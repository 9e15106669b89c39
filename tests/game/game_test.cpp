// The game model: the first and later launches, the nut economy and its events.
#include "game/game.hpp"

#include <gtest/gtest.h>

#include "core/events/notifier_events.hpp"
#include "engine/content_fixture.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/world/utc_clock.hpp"

namespace {

using Engine::Prefs;

// Three levels, three cars (one free, one priced, the premium one priced) and three block kinds.
const char* kConfig = R"({
  "_factorNutsForStar": 5,
  "_levels": ["levels/a.json", "levels/b.json", "levels/c.json"],
  "_cars": [{"_type": 0, "_speed": 600, "_cost": 0, "_desc": "red"},
            {"_type": 1, "_speed": 650, "_cost": 40, "_desc": "cake"},
            {"_type": 10, "_speed": 800, "_cost": 999}],
  "_blocks": [{"_type": 0, "_cost": 0}, {"_type": 15, "_cost": 40, "_bonus": 0}, {"_type": 9, "_cost": 0, "_bonus": 3}]
})";

const char* kFirstRecord =
    R"({"Levels":[{"ShowFullCompleted":false,"Completed":false,"CollectedStars":[],"CountStars":0},)"
    R"({"ShowFullCompleted":false,"Completed":false,"CollectedStars":[],"CountStars":0},)"
    R"({"ShowFullCompleted":false,"Completed":false,"CollectedStars":[],"CountStars":0}],)"
    R"("Cars":[{"Type":0,"IsPurchased":true},{"Type":1,"IsPurchased":false},{"Type":10,"IsPurchased":true}],)"
    R"("Blocks":[{"Type":0,"IsPurchased":true},{"Type":15,"IsPurchased":false},{"Type":9,"IsPurchased":true}],)"
    R"("Nuts":0,"Car":0})";

class GameTest : public Engine::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        for (const char* level :
             {"levels/a.json", "levels/b.json", "levels/c.json", "levels/d.json"})
            Write(level, R"({"name": "Layout"})");
        Write("config/Game.json", kConfig);
        Write("config/BlocksRes.json", R"({"_data": [{"Type": 15, "Desc": "barrel"}]})");
        ASSERT_TRUE(Prefs::Open(Root() / "data"));
        Game::EventChangeNuts.Subscribe(Core::Bind<&GameTest::OnChangeNuts>(this));
    }
    void TearDown() override {
        Game::EventChangeNuts.Unsubscribe(Core::Bind<&GameTest::OnChangeNuts>(this));
        Core::NotifierEvents::DeliverPass();  // nothing of this test reaches the next one
        Prefs::Close();
        ContentFixture::TearDown();
    }
    // A later launch: the process starts again with the store as it was left on disk.
    void Relaunch() {
        Prefs::Close();
        Game::ResetForTests();
        ASSERT_TRUE(Prefs::Open(Root() / "data"));
        std::string error;
        ASSERT_TRUE(Game::Init(&error)) << error;
    }
    void OnChangeNuts(bool instantly) {
        deliveries.push_back({instantly, Game::Nuts(), Prefs::GetString(Game::StorageKey)});
    }
    struct Delivery {
        bool instantly;
        std::int32_t nuts;
        std::string stored;
    };
    std::vector<Delivery> deliveries;
};

TEST_F(GameTest, FirstLaunchCreatesAndStoresTheRecordFromTheConfiguration) {
    std::string error;
    ASSERT_TRUE(Game::Init(&error)) << error;
    EXPECT_EQ(Prefs::GetString(Game::StorageKey), kFirstRecord);
    EXPECT_EQ(Game::Nuts(), 0);
    EXPECT_EQ(Game::Car(), Car::RedMini);
    EXPECT_EQ(Game::Level(), 0);
    EXPECT_EQ(Game::FactorNutsForStar(), 5);
    ASSERT_NE(Game::BlocksRes()[Block::Barrel0], nullptr);
    EXPECT_EQ(Game::BlocksRes()[Block::Barrel0]->Desc, "barrel");
    EXPECT_EQ(Game::BlocksRes()[Block::Ball0], nullptr);

    // The record survives on disk, and a later launch takes it as it was saved.
    Game::CarsData()[1].IsPurchased = true;
    Game::SetLevel(2);
    Game::SetCar(Car::Cake);  // saves
    Relaunch();
    EXPECT_TRUE(Game::CarsData()[1].IsPurchased) << "the configured cost no longer decides";
    EXPECT_EQ(Game::Car(), Car::Cake);
    EXPECT_EQ(Game::Level(), 0) << "the level index is never saved";
    ASSERT_NE(Game::CarConfig(), nullptr);
    EXPECT_EQ(Game::CarConfig()->Desc(), "cake");
    EXPECT_EQ(Game::CarData(), &Game::CarsData()[1]);
    Game::SetCar(Car::Tank);  // not configured
    EXPECT_EQ(Game::CarConfig(), nullptr);
    EXPECT_EQ(Game::CarData(), nullptr);
}

TEST_F(GameTest, SpendingNeedsEnoughNutsAndChangesAreSavedBeforeTheyAreAnnounced) {
    ASSERT_TRUE(Game::Init());
    Game::IncNuts(4, true);
    Core::NotifierEvents::DeliverPass();
    deliveries.clear();

    struct Case {
        std::uint32_t price;
        bool paid;
        std::int32_t after;
    };
    const Case cases[] = {{5, false, 4}, {4, true, 0}, {0, true, 0}, {1, false, 0}};
    for (const auto& c : cases) {
        std::string before = Prefs::GetString(Game::StorageKey);
        EXPECT_EQ(Game::TryDecNuts(c.price, false), c.paid) << c.price;
        EXPECT_EQ(Game::Nuts(), c.after);
        Core::NotifierEvents::DeliverPass();
        EXPECT_EQ(deliveries.size(), c.paid ? 1u : 0u) << c.price;
        if (!c.paid) {
            EXPECT_EQ(Prefs::GetString(Game::StorageKey), before);
        }
        deliveries.clear();
    }

    // Two changes in one frame: two occurrences in order, both handlers see the final balance,
    // which is already in the store.
    Game::IncNuts(3, true);
    EXPECT_TRUE(Game::TryDecNuts(2, false));
    Core::NotifierEvents::DeliverPass();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_TRUE(deliveries[0].instantly);
    EXPECT_FALSE(deliveries[1].instantly);
    for (const auto& d : deliveries) {
        EXPECT_EQ(d.nuts, 1);
        EXPECT_NE(d.stored.find("\"Nuts\":1,"), std::string::npos) << d.stored;
    }
}

TEST_F(GameTest, ExtremeAmountsNeitherWrapTheBalanceNorPayForNothing) {
    ASSERT_TRUE(Game::Init());
    Game::IncNuts(10, false);
    EXPECT_FALSE(Game::TryDecNuts(0x80000000u, false)) << "a price above any balance is never paid";
    EXPECT_EQ(Game::Nuts(), 10);
    Game::IncNuts(0xFFFFFFFFu, false);
    EXPECT_EQ(Game::Nuts(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(GameTest, AnUpdateThatAddsLevelsCarsAndBlocksExtendsTheStoredRecord) {
    ASSERT_TRUE(Game::Init());
    Game::LevelsData()[0].Completed = true;
    Game::LevelsData()[0].CollectedStars = {0, 2};
    Game::IncNuts(7, false);
    Write("config/Game.json", R"({
      "_factorNutsForStar": 5,
      "_levels": ["levels/a.json", "levels/b.json", "levels/c.json", "levels/d.json"],
      "_cars": [{"_type": 0, "_cost": 0}, {"_type": 1, "_cost": 0}, {"_type": 10, "_cost": 999},
                {"_type": 7, "_cost": 0}],
      "_blocks": [{"_type": 0, "_cost": 5}, {"_type": 15, "_cost": 40}, {"_type": 9, "_cost": 0},
                  {"_type": 12, "_cost": 0}]})");
    Relaunch();
    ASSERT_EQ(Game::LevelsData().size(), 4u);
    EXPECT_TRUE(Game::LevelsData()[0].Completed);
    EXPECT_EQ(Game::LevelsData()[0].CollectedStars, (std::vector<std::int32_t>{0, 2}));
    ASSERT_EQ(Game::CarsData().size(), 4u);
    EXPECT_FALSE(Game::CarsData()[1].IsPurchased) << "entries already there are kept as they are";
    EXPECT_EQ(Game::CarsData()[3].Type, Car::Rabbit);
    EXPECT_TRUE(Game::CarsData()[3].IsPurchased);
    ASSERT_EQ(Game::BlocksData().size(), 4u);
    EXPECT_TRUE(Game::BlocksData()[0].IsPurchased);
    EXPECT_EQ(Game::BlocksData()[3].Type, Block::Board0);
    EXPECT_EQ(Game::Nuts(), 7);
    // And the extension was saved.
    EXPECT_NE(Prefs::GetString(Game::StorageKey).find(R"({"Type":7,"IsPurchased":true}])"),
              std::string::npos);
}

TEST_F(GameTest, AnUnreadableRecordIsKeptUnderABackupKeyAndAFreshOneStarts) {
    Engine::UtcClock::SetSource([] {
        return std::chrono::sys_days{std::chrono::December / 23 / 2026} + std::chrono::hours(8);
    });
    Prefs::SetString(Game::StorageKey, R"({"Levels":"broken","Nuts":12})");
    Engine::Log::Capture log;
    ASSERT_TRUE(Game::Init());
    Engine::UtcClock::SetSource(nullptr);
    EXPECT_EQ(Prefs::GetString("Game.damaged-20261223-080000"), R"({"Levels":"broken","Nuts":12})");
    EXPECT_EQ(Prefs::GetString(Game::StorageKey), kFirstRecord);
    EXPECT_TRUE(log.Contains("Game.damaged-20261223-080000"));
}

TEST_F(GameTest, ABrokenConfigurationStopsTheStartAndLeavesTheRecordAlone) {
    Prefs::SetString(Game::StorageKey, kFirstRecord);
    const std::pair<const char*, const char*> cases[] = {
        {R"({"_factorNutsForStar": "five"})",
         "config/Game.json: /_factorNutsForStar: expected a whole number"},
        {R"({"_levels": "levels/a.json"})", "/_levels: expected a list"},
        {R"({"_cars": [{"_type": 0, "_cots": 1}]})", "/_cars/0/_cots: unknown field"},
        {R"({"_factorNutsForStar": )", "config/Game.json: not valid JSON"},
    };
    for (const auto& [text, expected] : cases) {
        Game::ResetForTests();
        Engine::Template::ClearCache();
        Write("config/Game.json", text);
        std::string error;
        EXPECT_FALSE(Game::Init(&error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_EQ(Prefs::GetString(Game::StorageKey), kFirstRecord);
    }
}

}  // namespace
