// The game model: the first and later launches, the nut economy and its events.
#include "game/game.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "core/events/notifier_events.hpp"
#include "core/storage/json_text.hpp"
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

// The exact text the first launch must store for kConfig, compared character for character, so
// member order and spacing count. Entries follow the configured order. A car or block with cost 0
// starts owned and one costing 40 does not, while car 10 starts owned although its configured cost
// is 999.
const char* kFirstRecord =
    R"({"Levels":[{"ShowFullCompleted":false,"Completed":false,"CollectedStars":[],"CountStars":0},)"
    R"({"ShowFullCompleted":false,"Completed":false,"CollectedStars":[],"CountStars":0},)"
    R"({"ShowFullCompleted":false,"Completed":false,"CollectedStars":[],"CountStars":0}],)"
    R"("Cars":[{"Type":0,"IsPurchased":true},{"Type":1,"IsPurchased":false},{"Type":10,"IsPurchased":true}],)"
    R"("Blocks":[{"Type":0,"IsPurchased":true},{"Type":15,"IsPurchased":false},{"Type":9,"IsPurchased":true}],)"
    R"("Nuts":0,"Car":0})";

// Runs each test against content files and a store of its own. SetUp deliberately stops short of
// Game::Init: a test calls it itself, after it has changed the configuration or planted a stored
// record.
class GameTest : public Engine::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // The fourth level is not named in kConfig; the tests that extend the configuration use
        // it.
        for (const char* level :
             {"levels/a.json", "levels/b.json", "levels/c.json", "levels/d.json"})
            Write(level, R"({"name": "Layout"})");
        Write("config/Game.json", kConfig);
        Write("config/BlocksRes.json", R"({"_data": [{"Type": 15, "Desc": "barrel"}]})");
        // The store lives under the fixture's root, so that Relaunch and OnDisk can open the same
        // file again.
        ASSERT_TRUE(Prefs::Open(Root() / "data"));
        // TearDown has to unsubscribe with the same binding of method and object, otherwise the
        // event would keep pointing at a destroyed fixture.
        Game::EventChangeNuts.Subscribe(Core::Bind<&GameTest::OnChangeNuts>(this));
    }
    void TearDown() override {
        // The handler goes first, so that the delivery pass on the next line drains what is still
        // queued without calling back into this fixture.
        Game::EventChangeNuts.Unsubscribe(Core::Bind<&GameTest::OnChangeNuts>(this));
        Core::NotifierEvents::DeliverPass();  // nothing of this test reaches the next one
        Prefs::Close();
        ContentFixture::TearDown();
    }
    // A later launch: the process starts again with the store as it was left on disk.
    void Relaunch() {
        // The order matters: the store is closed before it is opened again, and the game's state,
        // which static calls reach and which outlives any one object, is dropped before Init.
        // Without the reset, values left in memory could pass for values read from disk.
        Prefs::Close();
        Game::ResetForTests();
        ASSERT_TRUE(Prefs::Open(Root() / "data"));
        std::string error;
        ASSERT_TRUE(Game::Init(&error)) << error;
    }
    // The record as the file holds it, read by a second store as another process would.
    std::string OnDisk() {
        // Prefs::GetString answers from the store the game is using, whereas this second store
        // sees only what has been written to the file. Comparing the two kinds of read is how a
        // test tells a pending change from a saved one.
        Engine::KeyValueStore disk;
        disk.Open(Root() / "data" / Prefs::FileName);
        return disk.GetString(Game::StorageKey);
    }
    void OnChangeNuts(bool instantly) {
        // Balance and stored text are sampled when the event is delivered, not when the nuts
        // changed. That lets a test prove that the save came before the announcement, and that two
        // changes delivered together both show the final balance.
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
    // BlocksRes.json lists only type 15, so Barrel0 has an entry. Ball0 has none and reads as
    // null, although Game.json does configure block type 0.
    ASSERT_NE(Game::BlocksRes()[Block::Barrel0], nullptr);
    EXPECT_EQ(Game::BlocksRes()[Block::Barrel0]->Desc, "barrel");
    EXPECT_EQ(Game::BlocksRes()[Block::Ball0], nullptr);

    // The record survives on disk, and a later launch takes it as it was saved.
    Game::CarsData()[1].IsPurchased = true;
    Game::SetLevel(2);
    // The ownership flag set above is a plain field write that saves nothing by itself. It reaches
    // the disk because SetCar stores the whole record, and the check after the relaunch relies on
    // that.
    Game::SetCar(Car::Cake);  // saves
    Relaunch();
    EXPECT_TRUE(Game::CarsData()[1].IsPurchased) << "the configured cost no longer decides";
    EXPECT_EQ(Game::Car(), Car::Cake);
    EXPECT_EQ(Game::Level(), 0) << "the level index is never saved";
    ASSERT_NE(Game::CarConfig(), nullptr);
    EXPECT_EQ(Game::CarConfig()->Desc(), "cake");
    EXPECT_EQ(Game::CarData(), &Game::CarsData()[1]);
    // SetCar accepts a car that is neither configured nor in the record. Both lookups then return
    // null, so code that calls them has to be ready for it.
    Game::SetCar(Car::Tank);  // not configured
    EXPECT_EQ(Game::CarConfig(), nullptr);
    EXPECT_EQ(Game::CarData(), nullptr);
}

// A block kind's template is read when a level first asks for it: a broken one leaves the game
// starting, and that kind alone reads as no block, with the reason in the log.
TEST_F(GameTest, ABrokenBlockTemplateCostsThatBlockNotTheStart) {
    // The JSON breaks off inside the component list, so this template cannot be parsed, while the
    // ball's template is complete and shows that the other kinds are unaffected.
    Write("blocks/barrel.json", R"({"name": "Barrel", "components": [)");
    Write("blocks/ball.json", R"({"name": "Ball"})");
    Write("config/BlocksRes.json", R"({"_data": [{"Type": 15, "Prefab": "blocks/barrel.json"},)"
                                   R"( {"Type": 0, "Prefab": "blocks/ball.json"}]})");
    Engine::Log::Capture log;
    std::string error;
    ASSERT_TRUE(Game::Init(&error)) << error;
    EXPECT_EQ(log.Count("blocks/barrel.json"), 0) << "nothing is read before a level asks";
    ASSERT_NE(Game::BlocksRes()[Block::Barrel0], nullptr);
    // This Get is the first use of the template and therefore what triggers the read. The resource
    // entry itself exists; only its Prefab comes back null, with one log line that names the file.
    EXPECT_EQ(Game::BlocksRes()[Block::Barrel0]->Prefab.Get(), nullptr);
    EXPECT_EQ(log.Count("blocks/barrel.json"), 1);
    ASSERT_NE(Game::BlocksRes()[Block::Ball0], nullptr);
    EXPECT_NE(Game::BlocksRes()[Block::Ball0]->Prefab.Get(), nullptr);
}

TEST_F(GameTest, SpendingNeedsEnoughNutsAndChangesAreSavedBeforeTheyAreAnnounced) {
    ASSERT_TRUE(Game::Init());
    Game::IncNuts(4, true);
    // Delivers the event of the opening 4 nuts, so that the counts below start from an empty queue
    // as well as an empty list.
    Core::NotifierEvents::DeliverPass();
    deliveries.clear();

    struct Case {
        std::uint32_t price;
        bool paid;
        std::int32_t after;
    };
    // The balance carries over from row to row. With 4 nuts a price of 5 is refused, a price of 4
    // leaves 0, a price of 0 is still paid at a balance of 0 and announced like any other payment,
    // and a price of 1 is refused.
    const Case cases[] = {{5, false, 4}, {4, true, 0}, {0, true, 0}, {1, false, 0}};
    for (const auto& c : cases) {
        std::string before = Prefs::GetString(Game::StorageKey);
        EXPECT_EQ(Game::TryDecNuts(c.price, false), c.paid) << c.price;
        EXPECT_EQ(Game::Nuts(), c.after);
        Core::NotifierEvents::DeliverPass();
        EXPECT_EQ(deliveries.size(), c.paid ? 1u : 0u) << c.price;
        if (!c.paid) {
            // A refused payment must leave the stored text exactly as it was, not merely the
            // balance.
            EXPECT_EQ(Prefs::GetString(Game::StorageKey), before);
        }
        deliveries.clear();
    }

    // Two changes in one frame: two occurrences in order, both handlers see the final balance,
    // which is already in the store.
    Game::IncNuts(3, true);
    // The balance is 0 after the table, so 0 + 3 - 2 leaves 1. No pass runs between the two
    // changes, which is why both events are delivered together below.
    EXPECT_TRUE(Game::TryDecNuts(2, false));
    Core::NotifierEvents::DeliverPass();
    ASSERT_EQ(deliveries.size(), 2u);
    // Each event keeps the flag of its own call, true from IncNuts and then false from TryDecNuts,
    // even though the balance they report is shared.
    EXPECT_TRUE(deliveries[0].instantly);
    EXPECT_FALSE(deliveries[1].instantly);
    for (const auto& d : deliveries) {
        EXPECT_EQ(d.nuts, 1);
        // The comma after the number is part of the search, so that a balance of 10 or 16 cannot
        // match as 1.
        EXPECT_NE(d.stored.find("\"Nuts\":1,"), std::string::npos) << d.stored;
    }
}

TEST_F(GameTest, AChangeSavesEverythingItHoldsOnceAtItsEndAndAnnouncesAfterwards) {
    ASSERT_TRUE(Game::Init());
    Game::IncNuts(10, true);
    Core::NotifierEvents::DeliverPass();
    deliveries.clear();
    // Taken from the file rather than from Prefs, because the test is about when the file changes.
    const std::string before = OnDisk();
    {
        // A Change works by scope: while it lives, saves and announcements are held back, and its
        // destructor lets them through. The braces around this block therefore decide when the
        // record is written.
        Game::Change change;
        Game::LevelsData()[1].CollectedStars = {0, 1};
        Game::IncNuts(10, false);
        {
            // The end of this inner change must not release anything, because the outer one is
            // still open. The file is compared with its earlier text only after this scope has
            // closed.
            Game::Change inner;  // a step that makes its own change inside a bigger one
            EXPECT_TRUE(Game::TryDecNuts(4, false));
        }
        Game::LevelsData()[1].Completed = true;
        // Even an explicit Save is held back inside a change.
        Game::Save();
        EXPECT_EQ(OnDisk(), before) << "nothing reaches the disk before the change ends";
        Core::NotifierEvents::DeliverPass();
        EXPECT_TRUE(deliveries.empty()) << "nor is anything announced";
    }
    const std::string after = OnDisk();
    EXPECT_NE(after.find(R"("Completed":true,"CollectedStars":[0,1])"), std::string::npos) << after;
    // The balance was 10 before the change; adding 10 and paying 4 gives 16.
    EXPECT_NE(after.find(R"("Nuts":16,)"), std::string::npos) << after;
    Core::NotifierEvents::DeliverPass();
    ASSERT_EQ(deliveries.size(), 2u);
    // Both events, one for the 10 added and one for the 4 paid, find the complete record in the
    // store, including the level's Completed flag that was set after them.
    for (const auto& d : deliveries) EXPECT_EQ(d.stored, after);

    // A purchase: the price and the ownership together, or neither.
    deliveries.clear();
    // A reference into the record itself, through which TryPurchase sets the ownership. Relaunch
    // rebuilds the record, so the checks after it go through CarsData again instead of using this
    // reference.
    bool& cake = Game::CarsData()[1].IsPurchased;
    EXPECT_FALSE(Game::TryPurchase(40, cake)) << "16 nuts do not buy a car of 40";
    EXPECT_FALSE(cake);
    EXPECT_EQ(OnDisk(), after);
    // 16 + 30 gives 46 nuts, and the car at 40 leaves the 6 checked below.
    Game::IncNuts(30, false);
    EXPECT_TRUE(Game::TryPurchase(40, cake));
    EXPECT_FALSE(Game::TryPurchase(40, cake)) << "what is owned is not paid twice";
    EXPECT_EQ(Game::Nuts(), 6);
    Relaunch();
    EXPECT_TRUE(Game::CarsData()[1].IsPurchased);
    EXPECT_EQ(Game::Nuts(), 6);
}

TEST_F(GameTest, ExtremeAmountsNeitherWrapTheBalanceNorPayForNothing) {
    ASSERT_TRUE(Game::Init());
    Game::IncNuts(10, false);
    // 0x80000000 is 2147483648, one more than the largest 32-bit signed value. Converted to signed
    // before the comparison it would become negative, look cheaper than the 10 nuts held, and be
    // paid.
    EXPECT_FALSE(Game::TryDecNuts(0x80000000u, false)) << "a price above any balance is never paid";
    EXPECT_EQ(Game::Nuts(), 10);
    // The sum stops at the largest balance, 2147483647. Wrapped to 32 bits, 10 + 4294967295 would
    // come out as 9.
    Game::IncNuts(0xFFFFFFFFu, false);
    EXPECT_EQ(Game::Nuts(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(GameTest, AnUpdateThatAddsLevelsCarsAndBlocksExtendsTheStoredRecord) {
    ASSERT_TRUE(Game::Init());
    Game::LevelsData()[0].Completed = true;
    Game::LevelsData()[0].CollectedStars = {0, 2};
    // This call also saves the level fields written directly above it.
    Game::IncNuts(7, false);
    // Besides adding a level, a car and a block, the new configuration swaps two costs: car 1
    // drops from 40 to 0 and block 0 rises from 0 to 5. If cost were applied to stored entries
    // again, the first would become owned and the second would be lost. Cost decides only for the
    // added car 7 and block 12.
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

// "0+ 7- 10+" -> [{"Type":0,"IsPurchased":true},{"Type":7,"IsPurchased":false},...]
std::string Entries(const std::string& shorthand) {
    // The last character of a word is the ownership sign and everything before it is the type
    // number. The result has no spaces, because it is compared as text with what JsonText writes.
    std::istringstream words(shorthand);
    std::string json = "[";
    // The loop reads the next word in its condition, so an empty shorthand gives an empty list. A
    // length above 1 means that something already follows the opening bracket and a comma is due.
    for (std::string w; words >> w;)
        json += std::string(json.size() > 1 ? "," : "") + R"({"Type":)" +
                w.substr(0, w.size() - 1) + R"(,"IsPurchased":)" +
                (w.back() == '+' ? "true" : "false") + "}";
    return json + "]";
}

// "0:0 7:40" -> [{"_type":0,"_cost":0},{"_type":7,"_cost":40}]
std::string Configured(const std::string& shorthand) {
    std::istringstream words(shorthand);
    std::string json = "[";
    for (std::string w; words >> w;) {
        // Each word needs its colon. Without one, find returns npos, npos + 1 wraps to 0, and the
        // whole word would serve as both type and cost.
        auto colon = w.find(':');
        json += std::string(json.size() > 1 ? "," : "") + R"({"_type":)" + w.substr(0, colon) +
                R"(,"_cost":)" + w.substr(colon + 1) + "}";
    }
    return json + "]";
}

TEST_F(GameTest, EveryLaunchFitsTheRecordToTheContentLevelsByPositionCarsAndBlocksByType) {
    struct Case {
        const char* what;
        int levels;        // configured levels (of a, b, c, d)
        const char* cars;  // configured, "type:cost"
        const char* blocks;
        int storedLevels;        // stored level entries, the first one completed
        const char* storedCars;  // "type+" owned, "type-" not
        const char* storedBlocks;
        int storedCar;
        const char* expectedCars;
        const char* expectedBlocks;
        int expectedLevels;
        int expectedCar;
    };
    // The fitted list takes the configured order and keeps the ownership stored for each type. A
    // new type is decided by its cost, the first of repeated entries wins, and stored types that
    // are no longer configured follow at the end. Blocks configured as 9, 15, 3, 0 with "0+ 15+
    // 12+ 9-" stored become "9- 15+ 3+ 0+ 12+". Levels only grow, to the larger of the configured
    // and stored counts. A chosen car must be owned in the record, configured or not; otherwise
    // the first owned one replaces it.
    const Case cases[] = {
        {"a car inserted in the middle (the update that once copied the last car)", 3,
         "0:0 1:40 2:40 3:40 4:40 5:40 6:40 7:0 8:40 9:40 10:999", "0:0", 3,
         "0+ 1+ 2- 3- 4- 5- 6- 8+ 9- 10+", "0+", 8, "0+ 1+ 2- 3- 4- 5- 6- 7+ 8+ 9- 10+", "0+", 3,
         8},
        {"a car removed stays after the configured ones", 3, "0:0 10:999", "0:0", 3, "0+ 1+ 10+",
         "0+", 1, "0+ 10+ 1+", "0+", 3, 1},
        {"cars reordered", 3, "10:999 1:40 0:0", "0:0", 3, "0+ 1- 10+", "0+", 0, "10+ 1- 0+", "0+",
         3, 0},
        {"a repeated car collapses to its first entry", 3, "0:0 1:40 10:999", "0:0", 3,
         "0+ 1- 1+ 10+ 10-", "0+", 0, "0+ 1- 10+", "0+", 3, 0},
        {"block kinds inserted, removed and reordered", 3, "0:0", "9:0 15:40 3:0 0:5", 3, "0+",
         "0+ 15+ 12+ 9-", 0, "0+", "9- 15+ 3+ 0+ 12+", 3, 0},
        {"repeated block kinds", 3, "0:0", "0:0 15:40", 3, "0+", "15- 0+ 15+ 0-", 0, "0+", "0+ 15-",
         3, 0},
        {"levels added", 4, "0:0", "0:0", 2, "0+", "0+", 0, "0+", "0+", 4, 0},
        {"levels removed keep their entries", 2, "0:0", "0:0", 3, "0+", "0+", 0, "0+", "0+", 3, 0},
        {"a chosen car that is not owned gives way to the first owned one", 3, "0:40 1:40 10:999",
         "0:0", 3, "0- 1- 10+", "0+", 1, "0- 1- 10+", "0+", 3, 10},
        {"a chosen car no longer in the record", 3, "0:0 1:0", "0:0", 3, "0+ 1+", "0+", 5, "0+ 1+",
         "0+", 3, 0},
    };
    const char* levelFiles[] = {"\"levels/a.json\"", "\"levels/b.json\"", "\"levels/c.json\"",
                                "\"levels/d.json\""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string levels;
        for (int i = 0; i < c.levels; ++i) levels += std::string(i ? "," : "") + levelFiles[i];
        Write("config/Game.json", R"({"_factorNutsForStar": 5, "_levels": [)" + levels +
                                      R"(], "_cars": )" + Configured(c.cars) + R"(, "_blocks": )" +
                                      Configured(c.blocks) + "}");
        std::string storedLevels;
        // Stored levels carry just two of their four members, so the record must also read when
        // members are absent. Only the first is completed, which lets the checks below tell a kept
        // entry from an added one.
        for (int i = 0; i < c.storedLevels; ++i)
            storedLevels += std::string(i ? "," : "") + R"({"Completed":)" +
                            (i ? "false" : "true") + R"(,"CollectedStars":[0]})";
        Prefs::SetString(Game::StorageKey, R"({"Levels":[)" + storedLevels + R"(],"Cars":)" +
                                               Entries(c.storedCars) + R"(,"Blocks":)" +
                                               Entries(c.storedBlocks) + R"(,"Nuts":33,"Car":)" +
                                               std::to_string(c.storedCar) + "}");
        // The reset comes after the store has been filled, so that Init builds its state from the
        // planted record and not from the previous row.
        Game::ResetForTests();
        Engine::Template::ClearCache();
        ASSERT_TRUE(Game::Init());
        EXPECT_EQ(Core::JsonText::Write(Game::CarsData()), Entries(c.expectedCars));
        EXPECT_EQ(Core::JsonText::Write(Game::BlocksData()), Entries(c.expectedBlocks));
        ASSERT_EQ(static_cast<int>(Game::LevelsData().size()), c.expectedLevels);
        EXPECT_TRUE(Game::LevelsData()[0].Completed);
        EXPECT_FALSE(Game::LevelsData().back().Completed);
        EXPECT_EQ(static_cast<int>(Game::Car()), c.expectedCar);
        // A fresh record starts with 0 nuts, so 33 shows that the stored record was fitted rather
        // than replaced.
        EXPECT_EQ(Game::Nuts(), 33);
        // What was fitted is what the next launch finds.
        std::string stored = Prefs::GetString(Game::StorageKey);
        // Fitting a fitted record must give the same text. In the removed-car row, for example,
        // "0+ 10+ 1+" has to stay in that order when it is fitted again.
        Relaunch();
        EXPECT_EQ(Prefs::GetString(Game::StorageKey), stored) << "a second launch changes nothing";
    }
}

TEST_F(GameTest, AMemberThatDoesNotReadTakesItsNewRecordValueAndTheRestIsKept) {
    using Engine::Json;
    const Json fresh = Json::parse(kFirstRecord);
    Json saved = fresh;  // level 1 done with two stars, the cake bought and chosen, 12 nuts
    saved["Levels"][0] = Json::parse(
        R"({"ShowFullCompleted":false,"Completed":true,"CollectedStars":[0,2],"CountStars":3})");
    saved["Cars"][1]["IsPurchased"] = true;
    saved["Nuts"] = 12;
    saved["Car"] = 1;
    using Edits = std::vector<std::pair<const char*, Json>>;
    struct Case {
        const char* place;  // JSON pointer of the damaged member
        Json bad;
        Edits expected;  // what differs from `saved` once it is read
    };
    // A value must have the member's exact kind: 250.0 is refused for being a real number, and
    // 3000000000 for exceeding the 32-bit signed limit of 2147483647. Damage is contained at the
    // smallest level that can be replaced. In the star list only "x" is dropped, which leaves
    // [0,2] as saved and so needs no edits, while a car whose Type does not read loses its
    // ownership too, since the whole entry falls back.
    const Case cases[] = {
        {"/Nuts", 250.0, {{"/Nuts", 0}}},
        {"/Nuts", "12", {{"/Nuts", 0}}},
        {"/Nuts", 3000000000u, {{"/Nuts", 0}}},
        {"/Car", "Cake", {{"/Car", 0}}},
        {"/Levels", "broken", {{"/Levels", fresh["Levels"]}}},
        {"/Levels/0/Completed", "yes", {{"/Levels/0/Completed", false}}},
        {"/Levels/0/CollectedStars", Json::parse(R"([0,"x",2])"), {}},
        {"/Levels/0", 5, {{"/Levels/0", fresh["Levels"][0]}}},
        // The cake's entry at its new-record value: not owned, so the chosen car gives way.
        {"/Cars/1/IsPurchased", 1, {{"/Cars/1/IsPurchased", false}, {"/Car", 0}}},
        {"/Cars/1/Type", "Cake", {{"/Cars/1/IsPurchased", false}, {"/Car", 0}}},
        {"/Cars", "none", {{"/Cars", fresh["Cars"]}, {"/Car", 0}}},
        {"/Blocks", Json::object(), {{"/Blocks", fresh["Blocks"]}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Json damaged = saved;
        // The JSON pointer picks the member to overwrite; the rest of the saved record stays
        // intact, so any further difference after Init comes from the repair.
        damaged[Json::json_pointer(c.place)] = c.bad;
        Json expected = saved;
        for (const auto& [place, value] : c.expected) expected[Json::json_pointer(place)] = value;
        // Also removes the copy set aside for the previous row, which would otherwise spoil the
        // count of exactly one below.
        Prefs::DeleteAll();
        Prefs::SetString(Game::StorageKey, damaged.dump());
        Game::ResetForTests();
        Engine::Log::Capture log;
        ASSERT_TRUE(Game::Init());
        // Both sides are compared as parsed JSON, so member order and spacing do not matter here.
        // The value comes from the store, which shows that Init wrote the repaired record back.
        EXPECT_EQ(Json::parse(Prefs::GetString(Game::StorageKey)), expected);
        EXPECT_EQ(log.Count(std::string("the saved progress: ") + c.place), 1)
            << "one line names the member";
        std::vector<std::string> aside;
        // The key ends in a time stamp, which this test does not fix, so the copy is found by its
        // prefix.
        for (const auto& entry : Prefs::Entries())
            if (entry.Key.starts_with("Game.damaged-")) aside.push_back(entry.Key);
        ASSERT_EQ(aside.size(), 1u) << "the text as it was is kept before it is replaced";
        EXPECT_EQ(Prefs::GetString(aside[0]), damaged.dump());
    }
}

TEST_F(GameTest, OnlyTextThatIsNotJsonStartsAFreshRecordAndAnyReplacedValueIsKeptFirst) {
    // A fixed clock makes the name of the kept copy predictable: 23 December 2026 at 08:00 UTC
    // gives the suffix 20261223-080000.
    Engine::UtcClock::SetSource([] {
        return std::chrono::sys_days{std::chrono::December / 23 / 2026} + std::chrono::hours(8);
    });
    // The list and the outer object are never closed, so the text cannot be parsed at all. No
    // member can be rescued, and the completed level is lost from the new record but kept in the
    // copy.
    Prefs::SetString(Game::StorageKey, R"({"Levels":[{"Completed":true})");
    Engine::Log::Capture log;
    ASSERT_TRUE(Game::Init());
    EXPECT_EQ(Prefs::GetString("Game.damaged-20261223-080000"), R"({"Levels":[{"Completed":true})");
    EXPECT_EQ(Prefs::GetString(Game::StorageKey), kFirstRecord);
    EXPECT_TRUE(log.Contains("not JSON"));
    EXPECT_TRUE(log.Contains("Game.damaged-20261223-080000"));

    // A number stored where the record belongs is kept as the number it is.
    Prefs::DeleteAll();
    Prefs::SetInt(Game::StorageKey, 250);
    Game::ResetForTests();
    ASSERT_TRUE(Game::Init());
    // The time source is shared by the whole process, so it is put back once the last Init that
    // needs the fixed time has run.
    Engine::UtcClock::SetSource(nullptr);
    EXPECT_EQ(Prefs::GetInt("Game.damaged-20261223-080000"), 250);
    EXPECT_EQ(Prefs::GetString(Game::StorageKey), kFirstRecord);
}

TEST_F(GameTest, ABrokenConfigurationStopsTheStartAndLeavesTheRecordAlone) {
    Prefs::SetString(Game::StorageKey, kFirstRecord);
    // Each row pairs a configuration with a part of the error it must produce. The misspelt
    // "_cots" shows that an unknown field is an error and not ignored. The last text is 23
    // characters long, so its syntax error is reported at column 24, just past the end.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"_factorNutsForStar": "five"})",
         "config/Game.json: /_factorNutsForStar: expected a whole number"},
        {R"({"_levels": "levels/a.json"})", "/_levels: expected a list"},
        {R"({"_cars": [{"_type": 0, "_cots": 1}]})", "/_cars/0/_cots: unknown field"},
        {R"({"_factorNutsForStar": )", "config/Game.json: line 1, column 24: syntax error"},
    };
    for (const auto& [text, expected] : cases) {
        // Every row has to start as a new launch, without state left by the row before.
        Game::ResetForTests();
        Engine::Template::ClearCache();
        Write("config/Game.json", text);
        std::string error;
        EXPECT_FALSE(Game::Init(&error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        // A failed start must not write anything: progress stored before a bad configuration has
        // to be there unchanged once the configuration is repaired.
        EXPECT_EQ(Prefs::GetString(Game::StorageKey), kFirstRecord);
    }
}

}  // namespace
