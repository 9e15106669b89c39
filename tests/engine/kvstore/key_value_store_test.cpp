/*
 * Exercises the key-value store from outside: values are set, saved or left to the closing store,
 * and read back through a second store or directly with SQLite on the same file. Changes are held
 * in memory until a save, and several tests depend on when a store's scope ends, since that closes
 * its connection. The later tests prepare files that are damaged, foreign, half made, locked or
 * out of reach, then check what the store loads, what it moves aside and how often it logs. The
 * fixture gives each test its own folder and log capture.
 */
#include "engine/kvstore/key_value_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "engine/diag/log.hpp"
#include "support/temp_folder.hpp"

namespace Engine {
namespace {

using Tests::ReadFile;
using Tests::TempFolder;
using Tests::WriteFile;

// Runs SQL on the file the way another program would.
void Sql(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    // The fatal check leaves only this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    // SQLite allocated the message, so SQLite frees it; a null pointer, as after success, is
    // allowed.
    sqlite3_free(error);
    sqlite3_close(handle);
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    // Quiet lasts from here to the destructor. `_log` still collects the lines in that time, and
    // the tests count them there.
    KeyValueStoreTest() { Log::SetQuiet(true); }
    ~KeyValueStoreTest() override { Log::SetQuiet(false); }

    std::filesystem::path DbPath() const { return _folder / "prefs.db"; }

    // Files in the folder whose names start with `prefix`, apart from the live store.
    std::vector<std::filesystem::path> FilesStartingWith(const std::string& prefix) const {
        // With the prefix "prefs.db." the live "prefs.db" does not match, and neither does a
        // companion such as "prefs.db-wal". The order of the result is that of the directory and
        // not fixed.
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(_folder.Path()))
            if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
        return found;
    }

    TempFolder _folder;
    Log::Capture _log;
};

TEST_F(KeyValueStoreTest, ValuesSurviveCloseAndReopenWithTheirKinds) {
    const std::string big(4096, 'x');
    // The length of 10 keeps the zero byte and the text after it: 3 + 1 + 6.
    const std::string binary("nul\0inside", 10);
    {
        // This store is gone before the next one opens, so what is read below comes from the file
        // and not from memory.
        KeyValueStore store;
        ASSERT_TRUE(store.Open(DbPath()));
        store.SetString("text", "Grüße");
        store.SetString("big", big);
        store.SetString("binary", binary);
        store.SetString("empty", "");
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetInt("retyped", 3);
        // The second set changes the key's kind as well as its value; the text must win, with no
        // trace of the number 3.
        store.SetString("retyped", "now text");
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(DbPath()));
    EXPECT_EQ(store.GetString("text"), "Grüße");
    EXPECT_EQ(store.GetString("big"), big);
    EXPECT_EQ(store.GetString("binary"), binary);
    // `TryGetString` can tell an empty text from a missing key, which `GetString` cannot, as it
    // gives "" for both.
    EXPECT_EQ(store.TryGetString("empty"), std::optional<std::string>(""));
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    EXPECT_EQ(store.GetInt("max", 0), INT_MAX);
    EXPECT_EQ(store.GetString("retyped"), "now text");
    // A key of the other kind reads like an absent one, though it exists.
    EXPECT_EQ(store.GetInt("text", -1), -1);
    EXPECT_EQ(store.TryGetString("max"), std::nullopt);
    EXPECT_TRUE(store.HasKey("max"));
    EXPECT_FALSE(store.HasKey("never"));
    EXPECT_EQ(store.GetString("never"), "");
}

TEST_F(KeyValueStoreTest, NothingReachesTheFileBeforeSaveAndOneSaveWritesEveryChange) {
    KeyValueStore writer;
    ASSERT_TRUE(writer.Open(DbPath()));
    writer.SetInt("a", 1);
    writer.SetInt("b", 2);
    ASSERT_TRUE(writer.Save());

    // One change of each sort is pending: an overwrite, a deletion, a new key, and a key set and
    // deleted again before it was ever saved.
    writer.SetInt("a", 10);
    writer.DeleteKey("b");
    writer.SetString("c", "new");
    writer.SetInt("c2", 0);
    writer.DeleteKey("c2");
    {
        // A second store on the same file while the writer is still open sees the state of the
        // last save.
        KeyValueStore reader;
        ASSERT_TRUE(reader.Open(DbPath()));
        EXPECT_EQ(reader.GetInt("a"), 1);
        EXPECT_TRUE(reader.HasKey("b"));
        EXPECT_FALSE(reader.HasKey("c"));
    }
    ASSERT_TRUE(writer.Save());
    KeyValueStore reader;
    ASSERT_TRUE(reader.Open(DbPath()));
    EXPECT_EQ(reader.GetInt("a"), 10);
    EXPECT_FALSE(reader.HasKey("b"));
    EXPECT_EQ(reader.GetString("c"), "new");
    EXPECT_FALSE(reader.HasKey("c2"));
}

TEST_F(KeyValueStoreTest, DeletionsSurviveReopen) {
    struct Case {
        const char* name;
        void (*change)(KeyValueStore&);
        std::vector<std::string> keysAfter;
    };
    // The lambdas capture nothing, which lets them be stored as plain function pointers.
    const Case cases[] = {
        {"delete one key", [](KeyValueStore& s) { s.DeleteKey("one"); }, {"two"}},
        {"delete all, then set",
         [](KeyValueStore& s) {
             // The order matters: a key set after `DeleteAll` survives it, while in the next case
             // the one set before is deleted with the rest.
             s.DeleteAll();
             s.SetInt("three", 3);
         },
         {"three"}},
        {"delete all after a set",
         [](KeyValueStore& s) {
             s.SetInt("three", 3);
             s.DeleteAll();
         },
         {}},
    };
    for (const Case& c : cases) {
        // Each case starts without a file, so the keys of the case before cannot reach it.
        std::filesystem::remove(DbPath());
        {
            KeyValueStore store;
            ASSERT_TRUE(store.Open(DbPath()));
            store.SetInt("one", 1);
            store.SetInt("two", 2);
            ASSERT_TRUE(store.Save());
            // The change comes after a save, so "one" and "two" are already rows in the file and
            // the deletion has to reach them there.
            c.change(store);
            ASSERT_TRUE(store.Save());
        }
        KeyValueStore store;
        ASSERT_TRUE(store.Open(DbPath()));
        std::vector<std::string> keys;
        for (const auto& entry : store.Entries()) keys.push_back(entry.Key);
        EXPECT_EQ(keys, c.keysAfter) << c.name;
    }
}

TEST_F(KeyValueStoreTest, CloseSavesWhatIsPending) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(DbPath()));
        // There is no save here; the store's end of scope has to write the value.
        store.SetInt("quit", 1);
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(DbPath()));
    EXPECT_EQ(store.GetInt("quit"), 1);
}

TEST_F(KeyValueStoreTest, EmptyKeyIsRefusedWithALogLine) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(DbPath()));
    store.SetString("", "x");
    store.SetInt("", 1);
    store.DeleteKey("");
    // One line for each of the three calls, the deletion included.
    EXPECT_EQ(_log.Count("empty key"), 3);
    EXPECT_FALSE(store.HasKey(""));
    EXPECT_TRUE(store.Entries().empty());
    // The refused calls leave nothing behind that could make a save fail.
    EXPECT_TRUE(store.Save());
}

TEST_F(KeyValueStoreTest, EntriesListEveryKeyAsOneJsonLine) {
    // Never opened: listing the entries needs no file.
    KeyValueStore store;
    store.SetString("Game", R"({"Nuts":3})");
    store.SetInt("Rate", -2);
    std::vector<std::string> lines;
    for (const auto& entry : store.Entries()) lines.push_back(KeyValueStore::EntryJson(entry));
    // A text value is quoted and its own quotes are escaped, so JSON kept as text stays text; a
    // number is written bare.
    EXPECT_EQ(lines, (std::vector<std::string>{R"({"key":"Game","value":"{\"Nuts\":3}"})",
                                               R"({"key":"Rate","value":-2})"}));
}

// Bytes that SQLite cannot take for a database of ours, each made in its own way.
struct Damage {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    void (*make)(const std::filesystem::path&);
};

void WriteGarbage(const std::filesystem::path& path) {
    std::string garbage;
    // A fixed pattern that begins with 11 and 48. As 37 is odd, it runs through all 256 byte
    // values before it repeats.
    for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
    WriteFile(path, garbage);
}

void BreakPages(const std::filesystem::path& path) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        // 300 values of 100 bytes are 30000 bytes, enough to pass the three blocks of 4096 that
        // the damage below needs.
        for (int i = 0; i < 300; ++i)
            store.SetString("key" + std::to_string(i), std::string(100, 'v'));
        ASSERT_TRUE(store.Save());
    }  // the last connection to close folds the log into the file
    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Overwrites bytes 4104 to 12287. The first 4096, with SQLite's own file header, stay whole,
    // so the file still looks like a database and the damage shows only further in.
    for (size_t i = 4096 + 8; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    WriteFile(path, bytes);
}

void ForeignTable(const std::filesystem::path& path) {
    // A sound SQLite file with a table of the expected name but other columns; it has to be
    // treated like the damaged ones.
    Sql(path, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2);");
}

class DamagedFile : public KeyValueStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, IsMovedAsideUnderADatedNameAndAFreshStoreStarts) {
    GetParam().make(DbPath());
    // A fatal check inside `make` returns from that function only, so the test has to stop itself.
    if (HasFatalFailure()) return;
    // Taken before the store touches the file, for comparison with the copy that is moved aside.
    const std::string damagedBytes = ReadFile(DbPath());
    Log::Capture log;

    KeyValueStore store;
    // Opening succeeds even so, because a new empty store takes the place of the damaged file.
    EXPECT_TRUE(store.Open(DbPath()));
    EXPECT_EQ(log.Count("damaged"), 1);
    EXPECT_TRUE(store.Entries().empty());

    auto moved = FilesStartingWith("prefs.db.damaged-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(std::regex_match(moved[0].filename().string(),
                                 std::regex(R"(prefs\.db\.damaged-\d{8}-\d{6})")))
        << moved[0];
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of binary bytes.
    EXPECT_TRUE(ReadFile(moved[0]) == damagedBytes) << "the damaged bytes changed";

    store.SetInt("after", 1);
    ASSERT_TRUE(store.Save());
    // The same object is closed and opened again, which shows that the fresh file is a working
    // store and not just memory.
    store.Close();
    ASSERT_TRUE(store.Open(DbPath()));
    EXPECT_EQ(store.GetInt("after"), 1);
}

INSTANTIATE_TEST_SUITE_P(KeyValueStoreTest, DamagedFile,
                         ::testing::Values(Damage{"Garbage", WriteGarbage},
                                           Damage{"BrokenPages", BreakPages},
                                           Damage{"ForeignTable", ForeignTable}),
                         [](const auto& info) { return std::string(info.param.name); });

// A launch killed between creating the file and its first commit leaves a store without a table.
TEST_F(KeyValueStoreTest, AStoreLeftBeforeItsFirstCommitReadsAsEmptyBothWays) {
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path&);
    };
    const Case cases[] = {
        {"an empty file", [](const std::filesystem::path& db) { WriteFile(db, ""); }},
        {"a database with only its journal mode",
         [](const std::filesystem::path& db) { Sql(db, "PRAGMA journal_mode=WAL;"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(DbPath());
        c.make(DbPath());
        // The read-only store goes first, while the file still has no table; it stays open as the
        // second store opens the file for writing.
        KeyValueStore reader;
        EXPECT_TRUE(reader.OpenReadOnly(DbPath()));
        EXPECT_TRUE(reader.Entries().empty());
        KeyValueStore store;
        EXPECT_TRUE(store.Open(DbPath()));
        store.SetInt("Nuts", 3);
        EXPECT_TRUE(store.Save());
    }
    // Covers both cases at once: neither way of opening may complain about such a file.
    EXPECT_EQ(_log.Count("cannot"), 0);
}

TEST_F(KeyValueStoreTest, AnotherProgramsDatabaseIsMovedAsideUntouchedNotAdopted) {
    Sql(DbPath(), "CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('ada');");
    const std::string foreignBytes = ReadFile(DbPath());
    KeyValueStore store;
    EXPECT_TRUE(store.Open(DbPath()));
    // Sound but foreign data is told apart from damage, both in the log line and in the "foreign"
    // part of the new name.
    EXPECT_EQ(_log.Count("another program's database"), 1);
    auto moved = FilesStartingWith("prefs.db.foreign-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadFile(moved[0]) == foreignBytes) << "its bytes changed";
    store.SetInt("ours", 1);
    ASSERT_TRUE(store.Save());
}

// A run killed between creating the file and its table leaves a database with no table at all.
TEST_F(KeyValueStoreTest, AFileWithoutTheTableIsAnEmptyStoreForReadingAndForUse) {
    Sql(DbPath(), "PRAGMA journal_mode=WAL");
    ASSERT_TRUE(std::filesystem::exists(DbPath()));
    KeyValueStore reader;
    EXPECT_TRUE(reader.OpenReadOnly(DbPath()));
    EXPECT_TRUE(reader.Entries().empty());
    reader.Close();

    KeyValueStore store;
    ASSERT_TRUE(store.Open(DbPath()));
    // The dot at the end leaves out "prefs.db" itself, so any match would be a copy that was moved
    // aside.
    EXPECT_TRUE(FilesStartingWith("prefs.db.").empty()) << "nothing moved aside";
    store.SetInt("n", 1);
    EXPECT_TRUE(store.Save());
    store.Close();
    ASSERT_TRUE(reader.OpenReadOnly(DbPath()));
    EXPECT_EQ(reader.GetInt("n"), 1);

    // Another program's tables without ours are still not read as a store.
    Sql(_folder / "other.db", "CREATE TABLE notes (text TEXT)");
    KeyValueStore other;
    // A database with no table reads as empty, but one that has tables and lacks ours is refused.
    // Nothing is moved on this path, which is only for reading.
    EXPECT_FALSE(other.OpenReadOnly(_folder / "other.db"));
}

TEST_F(KeyValueStoreTest, MovingAsideNeverReplacesAnEarlierDamagedCopy) {
    // Earlier copies under every name the move could pick in the next few seconds.
    std::vector<std::filesystem::path> earlier;
    auto now = std::chrono::system_clock::now();
    // The names carry a UTC time in whole seconds, so now and the two seconds after it are taken,
    // in case the clock ticks before the store opens.
    for (int second = 0; second < 3; ++second) {
        std::time_t t = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(second));
        std::tm utc{};
        gmtime_r(&t, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
        earlier.push_back(_folder / ("prefs.db.damaged-" + std::string(stamp)));
        WriteFile(earlier.back(), "earlier copy");
    }
    WriteFile(DbPath(), std::string(2048, '\x7f'));

    KeyValueStore store;
    EXPECT_TRUE(store.Open(DbPath()));
    for (const auto& path : earlier) EXPECT_EQ(ReadFile(path), "earlier copy") << path;
    auto moved = FilesStartingWith("prefs.db.damaged-");
    // The three earlier copies and the new one, which had to find a name of its own.
    ASSERT_EQ(moved.size(), 4u);
    int withGarbage = 0;
    // Each comparison adds 0 or 1; the sum must be 1, so the damaged bytes were kept, and kept
    // once.
    for (const auto& path : moved) withGarbage += ReadFile(path) == std::string(2048, '\x7f');
    EXPECT_EQ(withGarbage, 1);
}

TEST_F(KeyValueStoreTest, RowsOfAnUnknownKindAreSkippedAndTheRestLoads) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(DbPath()));
        store.SetInt("good", 5);
    }
    // Three bad rows for three reasons: a kind that is neither 0 for text nor 1 for a number, a
    // text marked as a number, and 4294967296, which is 2 to the power of 32 and too large for an
    // int.
    Sql(DbPath(),
        "INSERT INTO prefs VALUES ('odd kind', 9, 'x'), ('text as int', 1, 'seven'),"
        " ('too wide', 1, 4294967296)");
    KeyValueStore store;
    ASSERT_TRUE(store.Open(DbPath()));
    EXPECT_EQ(store.GetInt("good"), 5);
    EXPECT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(_log.Count("skipped key"), 3);
    // Single bad rows do not condemn the file: it stays in place and keeps its good row.
    EXPECT_TRUE(FilesStartingWith("prefs.db.damaged").empty());
}

TEST_F(KeyValueStoreTest, ARowThatCannotBeReadIsKeptUnderAnotherKeyBeforeItIsReplaced) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(DbPath()));
        store.SetInt("good", 5);
    }
    // The table is written directly because the store itself has no way to make a row of kind 9.
    Sql(DbPath(), "INSERT INTO prefs VALUES ('Game', 9, x'00ff')");
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(DbPath()));
        EXPECT_FALSE(store.HasKey("Game"));
        store.SetString("Game", "{}");
        ASSERT_TRUE(store.Save());
        // The second save replaces a row that the store wrote itself, so there is nothing left to
        // keep and no second copy may appear.
        store.SetString("Game", "{\"Nuts\":1}");
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(_log.Count("is kept under"), 1) << "kept once, before the first replacement";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, hex(value) FROM prefs ORDER BY key", -1,
                                 &rows, nullptr),
              SQLITE_OK);
    std::vector<std::string> found;
    // The first 14 characters are just "Game.replaced-", which cuts off the rest of the generated
    // key. Ordinary keys are shorter and stay whole.
    while (sqlite3_step(rows) == SQLITE_ROW)
        found.push_back(
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))).substr(0, 14) +
            " " + std::to_string(sqlite3_column_int(rows, 1)) + " " +
            reinterpret_cast<const char*>(sqlite3_column_text(rows, 2)));
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    // `hex` shows the stored bytes: the last JSON text under "Game", the old 00FF with its kind 9
    // under the new key, and the number 5 as its digit, 35.
    EXPECT_EQ(found, (std::vector<std::string>{"Game 0 7B224E757473223A317D",
                                               "Game.replaced- 9 00FF", "good 1 35"}));
}

// A data folder the store cannot write: read-only where permissions bind, otherwise (as root)
// a folder that cannot exist because its parent is a regular file.
std::filesystem::path UnwritableFolder(const TempFolder& folder) {
    std::filesystem::path readOnly = folder / "read-only";
    std::filesystem::create_directory(readOnly);
    std::filesystem::permissions(
        readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root may write in spite of the permission bits, so the folder is tried instead of trusted to
    // be read-only.
    if (::access(readOnly.c_str(), W_OK) != 0) return readOnly;
    WriteFile(folder / "a-file", "");
    return folder / "a-file" / "data";
}

TEST_F(KeyValueStoreTest, UnwritableFolderKeepsTheStoreInMemoryAndSaveFailsQuietlyAfterOnce) {
    KeyValueStore store;
    // A false result does not make the store unusable: the calls below still set and read values.
    EXPECT_FALSE(store.Open(UnwritableFolder(_folder) / "prefs.db"));
    EXPECT_EQ(_log.Count("keeping preferences in memory only"), 1);

    store.SetString("Game", "{}");
    store.SetInt("Rate", 2);
    EXPECT_EQ(store.GetString("Game"), "{}");
    EXPECT_EQ(store.GetInt("Rate"), 2);
    // Every save reports the failure to its caller, but five of them leave a single line in the
    // log.
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(store.Save());
    EXPECT_EQ(_log.Count("cannot save"), 1);
}

TEST_F(KeyValueStoreTest, SaveBlockedByAnotherWriterIsLoggedOnceAndRetriedLater) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(DbPath()));
    store.SetInt("kept", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    // Holds the write lock from a second connection until the COMMIT below, so the store cannot
    // write in between.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(_log.Count("cannot save"), 1);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The value was set before the two failed saves and not again since, so a failed save must
    // keep its changes pending.
    EXPECT_TRUE(store.Save());
    KeyValueStore reader;
    ASSERT_TRUE(reader.Open(DbPath()));
    EXPECT_EQ(reader.GetInt("kept"), 1);
}

TEST_F(KeyValueStoreTest, WithoutAFileTheStoreWorksInMemory) {
    KeyValueStore store;
    store.SetInt("n", 4);
    EXPECT_EQ(store.GetInt("n"), 4);
    // With no file ever asked for, a save has nothing to write and counts as success, unlike the
    // store above whose file could not be opened.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(_log.Lines().empty());
}

}  // namespace
}  // namespace Engine
