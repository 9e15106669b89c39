/*
 * Checks typed values kept as JSON text in the Prefs store. Tests write through Storage and look
 * at the raw text through Prefs, or plant raw text and read it through Storage, so the stored
 * format and the reading rules are checked separately. The fixture opens the store in a temporary
 * folder for each test, and Reopen closes and opens it again to show what really reached the disk.
 */
#include "core/storage/storage.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"
#include "support/temp_folder.hpp"

namespace Core {
namespace {

using Engine::Prefs;

// Enumerators are stored as their numbers, BlueJeep as 3, so changing a value here changes what
// stored records mean.
enum class CarKind : std::int32_t { RedMini = 0, BlueJeep = 3 };

struct LevelData {
    bool Completed = false;
    std::vector<std::int32_t> CollectedStars;
    std::int32_t CountStars = 0;
    // One visitor function names the members for both writing and reading; the order of the calls
    // is the order of the members in the JSON text.
    template <class V>
    void Fields(V& v) {
        v("Completed", Completed);
        v("CollectedStars", CollectedStars);
        v("CountStars", CountStars);
    }
};

// Nests a list of records, a number and an enumeration, so that one Set covers each of these
// forms.
struct GameData {
    std::vector<LevelData> Levels;
    std::int32_t Nuts = 0;
    CarKind Car = CarKind::RedMini;
    template <class V>
    void Fields(V& v) {
        v("Levels", Levels);
        v("Nuts", Nuts);
        v("Car", Car);
    }
};

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Prefs::Open(_folder.Path())); }
    void TearDown() override { Prefs::Close(); }

    // Read-back after this comes from the files, not from what the open store held in memory.
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(_folder.Path()));
    }

    // As a member the folder outlives TearDown, so the store is closed before its folder goes
    // away.
    Tests::TempFolder _folder;
};

TEST_F(StorageTest, WholeNumbersAndTruthValuesAreWrappedInAValueObject) {
    Storage<std::string, int>::Set("count", 7);
    Storage<std::string, bool>::Set("flag", true);
    EXPECT_EQ(Prefs::GetString("count"), R"({"Value":7})");
    EXPECT_EQ(Prefs::GetString("flag"), R"({"Value":true})");
    EXPECT_EQ((Storage<std::string, int>::Get("count", 0)), 7);
    EXPECT_TRUE((Storage<std::string, bool>::Get("flag", false)));
}

TEST_F(StorageTest, SetIsOnDiskWithoutAnotherSave) {
    GameData data;
    // The second level is left at its defaults, which are written out in full and not skipped.
    data.Levels = {{true, {1, 4}, 5}, {}};
    data.Nuts = 120;
    data.Car = CarKind::BlueJeep;
    Storage<std::string, GameData>::Set("Game", data);

    // A second store on the same file sees it while this one is still open.
    Engine::KeyValueStore other;
    ASSERT_TRUE(other.Open(_folder / "prefs.db"));
    EXPECT_EQ(other.GetString("Game"),
              R"({"Levels":[{"Completed":true,"CollectedStars":[1,4],"CountStars":5},)"
              R"({"Completed":false,"CollectedStars":[],"CountStars":0}],"Nuts":120,"Car":3})");

    Reopen();
    GameData read;
    ASSERT_TRUE((Storage<std::string, GameData>::TryGet("Game", read)));
    // GameData has no equality operator, so the two records are compared through their JSON text.
    EXPECT_EQ(JsonText::Write(read), JsonText::Write(data));
}

TEST_F(StorageTest, AbsentOrEmptyTextReadsAsTheDefault) {
    Prefs::SetString("empty", "");
    for (const char* key : {"never written", "empty"}) {
        // Starts at 99 to show that a failed TryGet still overwrites its output with the type's
        // default, here 0, whereas Get returns the caller's own fallback, -5.
        int value = 99;
        EXPECT_FALSE((Storage<std::string, int>::TryGet(key, value))) << key;
        EXPECT_EQ(value, 0) << key;
        EXPECT_EQ((Storage<std::string, int>::Get(key, -5)), -5) << key;
        GameData record;
        record.Nuts = 3;
        EXPECT_FALSE((Storage<std::string, GameData>::TryGet(key, record))) << key;
        EXPECT_EQ(record.Nuts, 0) << key;
    }
}

TEST_F(StorageTest, TakeReadsThenRemovesTheKey) {
    Prefs::SetString("other", "kept");
    EXPECT_EQ((Storage<std::string, int>::Take("absent", 4)), 4);
    // Only "other" is there: taking an absent key returns the fallback without storing it.
    EXPECT_EQ(Prefs::Entries().size(), 1u);

    Storage<std::string, int>::Set("present", 8);
    EXPECT_EQ((Storage<std::string, int>::Take("present", 4)), 8);
    EXPECT_FALSE(Prefs::HasKey("present"));

    Storage<std::string, bool>::Set("flag", true);
    bool flag = false;
    EXPECT_TRUE((Storage<std::string, bool>::TryTake("flag", flag)));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(Prefs::HasKey("flag"));
    // The flag is still true from the successful take, so the false checked next was put there by
    // this failing call.
    EXPECT_FALSE((Storage<std::string, bool>::TryTake("flag", flag)));
    EXPECT_FALSE(flag);
    EXPECT_EQ(Prefs::GetString("other"), "kept");
}

TEST_F(StorageTest, ClearAndClearAllReachKeysWrittenDirectly) {
    Storage<std::string, int>::Set("typed", 1);
    Storage<std::string, int>::Set("gone", 2);
    Prefs::SetInt("Rate", 1);
    // These two keys are written past Storage and hold no JSON objects; clearing goes by key and
    // never needs to read the value.
    Prefs::SetString("GDPRFLAG", "x");

    Storage<std::string, int>::Clear("gone");
    EXPECT_FALSE(Prefs::HasKey("gone"));
    EXPECT_TRUE(Prefs::HasKey("typed"));

    // The type parameters do not limit ClearAll: called for GameData, it removes the int and the
    // directly written keys as well.
    Storage<std::string, GameData>::ClearAll();
    EXPECT_TRUE(Prefs::Entries().empty());
    // Saved and reopened to show that the removal itself reached the disk and the old keys do not
    // come back.
    ASSERT_TRUE(Prefs::Save());
    Reopen();
    EXPECT_TRUE(Prefs::Entries().empty());
}

TEST_F(StorageTest, ARecordTakesThePresentMembersAndIgnoresUnknownOnes) {
    Prefs::SetString("Game", R"({"Nuts":5,"Extra":{"deep":[1]},"Levels":[{"CountStars":2}]})");
    GameData read;
    read.Car = CarKind::BlueJeep;  // reading starts from a fresh record, not from this one
    ASSERT_TRUE((Storage<std::string, GameData>::TryGet("Game", read)));
    EXPECT_EQ(read.Nuts, 5);
    EXPECT_EQ(read.Car, CarKind::RedMini);
    ASSERT_EQ(read.Levels.size(), 1u);
    // Members missing from a nested record get their defaults too: this level has only CountStars
    // in the text, so Completed is false.
    EXPECT_EQ(read.Levels[0].CountStars, 2);
    EXPECT_FALSE(read.Levels[0].Completed);
}

TEST_F(StorageTest, TextThatDoesNotParseReadsAsAbsentAndStaysStored) {
    struct Case {
        const char* key;
        const char* text;
        bool (*tryGet)(const char* key);  // true when one TryGet failed with the default value
    };
    // Each checker starts from a value other than the default, so a TryGet that failed without
    // resetting its output would be caught. The lambdas capture nothing and can therefore be
    // stored as plain function pointers in Case.
    auto intAbsent = [](const char* key) {
        int value = 5;
        return !Storage<std::string, int>::TryGet(key, value) && value == 0;
    };
    auto boolAbsent = [](const char* key) {
        bool value = true;
        return !Storage<std::string, bool>::TryGet(key, value) && !value;
    };
    auto recordAbsent = [](const char* key) {
        GameData value;
        value.Nuts = 9;
        return !Storage<std::string, GameData>::TryGet(key, value) && value.Nuts == 0;
    };
    // The numbers 2147483648 and -2147483649 lie one step outside the 32-bit range on either side:
    // they must be refused, not wrapped or clamped. A single bad member, even deep inside Levels,
    // makes the whole record count as absent.
    const Case cases[] = {
        {"count", "not json", intAbsent},
        {"count", R"({"Value":"7"})", intAbsent},
        {"count", R"({"Value":2147483648})", intAbsent},
        {"count", R"({"Value":1.5})", intAbsent},
        {"count", "[7]", intAbsent},
        {"count", "7", intAbsent},
        {"flag", R"({"Value":1})", boolAbsent},
        {"Game", R"({"Nuts":"lots"})", recordAbsent},
        {"Game", R"({"Nuts":-2147483649})", recordAbsent},
        {"Game", R"({"Car":1.5})", recordAbsent},
        {"Game", R"({"Levels":{}})", recordAbsent},
        {"Game", R"({"Levels":[{"CollectedStars":[1,"2"]}]})", recordAbsent},
        {"Game", R"({"Nuts":1)", recordAbsent},
    };
    Engine::Log::SetQuiet(true);
    for (const Case& c : cases) {
        Prefs::SetString(c.key, c.text);
        // A new capture for each case, so the count of 1 below cannot include lines from earlier
        // cases.
        Engine::Log::Capture log;
        EXPECT_TRUE(c.tryGet(c.key)) << c.text;
        EXPECT_EQ(log.Count("\"" + std::string(c.key) + "\" does not parse"), 1) << c.text;
        // The unreadable text is left as it was; reading neither deletes it nor replaces it with a
        // default.
        EXPECT_EQ(Prefs::GetString(c.key), c.text);
    }
    Engine::Log::SetQuiet(false);
}

TEST_F(StorageTest, AnIntegerKeyIsStoredUnderItsDecimalText) {
    // The key 12 and the text key "12" name the same entry.
    Storage<int, int>::Set(12, 3);
    EXPECT_EQ(Prefs::GetString("12"), R"({"Value":3})");
    EXPECT_EQ((Storage<int, int>::Get(12, 0)), 3);
}

}  // namespace
}  // namespace Core
