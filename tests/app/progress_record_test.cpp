// The stored progress record as the executable leaves it, read back through --dump-prefs.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "engine/data/fields.hpp"
#include "support/run_game.hpp"
#include "support/temp_folder.hpp"

namespace {

// Starts the real executable on a private copy of the content and checks the progress record it
// leaves in its data folder. Launch() plays two headless frames, and StoredRecord() then reads the
// result through a second process, so the test and the game share nothing but files on disk. A
// test changes what the next launch finds by rewriting the copied configuration, which plays the
// part of an update, or by replacing the store's own files. Records are compared byte for byte, by
// the member order that Shape() writes out, or as whole folders through Snapshot().
class ProgressRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(NR_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    }
    // A failed ASSERT here leaves only this helper and the calling test goes on, which is one
    // reason the tests also check that the record is not empty.
    void Launch() {
        auto [status, output] =
            Tests::RunGame("--headless --frames 2 --content-dir " + content.string() +
                           " --data-dir " + data.string() + " 2>/dev/null");
        ASSERT_EQ(status, 0) << output;
    }
    // The JSON text stored under "Game".
    std::string StoredRecord() {
        auto [status, output] = Tests::RunGame("--dump-prefs --data-dir " + data.string());
        EXPECT_EQ(status, 0);
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            // The dump prints one JSON object per line, and the record is itself JSON text inside
            // a string value. Taking the string removes the outer escaping; callers parse the
            // result a second time when they need its members.
            auto j = Engine::Json::parse(line);
            if (j["key"] == "Game") return j["value"].get<std::string>();
        }
        // An empty text means that no "Game" key was stored.
        return "";
    }
    Engine::Json Config() {
        return Engine::Json::parse(std::ifstream(content / "config/Game.json"));
    }

    // Must stay declared before the two paths: members are initialised in declaration order and
    // both paths are built from it.
    Tests::TempFolder folder;
    std::filesystem::path content = folder / "content";
    std::filesystem::path data = folder / "data";
};

// Member names and their order, recursively: {"Levels":[{"ShowFullCompleted":..}]} -> a text.
std::string Shape(const Engine::Json& j) {
    if (j.is_object()) {
        std::string s = "{";
        // Members come in the order the Json value holds them, so the same names in another order
        // give another text. Each one is followed by a comma, the last too: {"a":[1,2]} becomes
        // "{a:[int],}".
        for (auto it = j.begin(); it != j.end(); ++it)
            s += it.key() + ":" + Shape(it.value()) + ",";
        return s + "}";
    }
    // An array is described by its first element alone, and an empty one as "[]", which is how
    // CollectedStars appears for a player who has won nothing.
    if (j.is_array()) return j.empty() ? "[]" : "[" + Shape(j[0]) + "]";
    if (j.is_boolean()) return "bool";
    if (j.is_number_integer()) return "int";
    return "?";
}

TEST_F(ProgressRecordTest, FirstSecondAndUpdatedLaunchesStoreTheRecordInItsExactForm) {
    const std::string shape =
        "{Levels:[{ShowFullCompleted:bool,Completed:bool,CollectedStars:[],CountStars:int,}],"
        "Cars:[{Type:int,IsPurchased:bool,}],Blocks:[{Type:int,IsPurchased:bool,}],Nuts:int,Car:"
        "int,}";
    // The content before an update: without the Rabbit car, one block kind and the last level.
    const Engine::Json full = Config();
    Engine::Json before = full;
    before["_levels"].erase(before["_levels"].size() - 1);
    // Returns right after the erase, because removing an entry shifts the later ones and shortens
    // the list being walked.
    auto drop = [](Engine::Json& list, int type) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]["_type"] == type) return list.erase(i);
    };
    drop(before["_cars"], 7);
    drop(before["_blocks"], 16);
    // The temporary stream is closed at the end of this statement, so the next launch reads a
    // complete file.
    std::ofstream(content / "config/Game.json") << before.dump(2);

    Launch();
    std::string first = StoredRecord();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.find_first_of(" \n\t"), std::string::npos) << "no white space";
    Engine::Json record = Engine::Json::parse(first);
    EXPECT_EQ(Shape(record), shape);
    EXPECT_EQ(record["Levels"].size(), before["_levels"].size());
    EXPECT_EQ(record["Cars"].size(), before["_cars"].size());
    EXPECT_EQ(record["Blocks"].size(), before["_blocks"].size());
    EXPECT_EQ(record["Nuts"], 0);
    EXPECT_EQ(record["Car"], 0);

    Launch();
    // Compared as text and not as parsed JSON, so a change in order or spacing would fail too.
    EXPECT_EQ(StoredRecord(), first) << "a second launch keeps the record as it was";

    // The update brings them in, in the middle of the cars and block kinds.
    std::ofstream(content / "config/Game.json") << full.dump(2);
    Launch();
    Engine::Json updated = Engine::Json::parse(StoredRecord());
    EXPECT_EQ(Shape(updated), shape);
    ASSERT_EQ(updated["Levels"].size(), full["_levels"].size());
    ASSERT_EQ(updated["Cars"].size(), full["_cars"].size());
    ASSERT_EQ(updated["Blocks"].size(), full["_blocks"].size());
    // Compared index by index: a car that the update brought in must stand at its place in the
    // configuration, not at the end of the list.
    for (std::size_t i = 0; i < full["_cars"].size(); ++i)
        EXPECT_EQ(updated["Cars"][i]["Type"], full["_cars"][i]["_type"])
            << "each car once, by type";
    for (std::size_t i = 0; i < full["_blocks"].size(); ++i)
        EXPECT_EQ(updated["Blocks"][i]["Type"], full["_blocks"][i]["_type"]);
    // A car that arrives with an update is owned at once only if its price is 0. Index 7 serves
    // for type 7 because the loop above has just matched positions and types to the configuration.
    EXPECT_EQ(updated["Cars"][7],
              (Engine::Json{{"Type", 7}, {"IsPurchased", full["_cars"][7]["_cost"] == 0}}));
    EXPECT_EQ(updated["Blocks"][16], (Engine::Json{{"Type", 16}, {"IsPurchased", false}}));
    // Matched by type, since an inserted car moves those behind it: what stood at index 7 before
    // the update stands at index 8 after it.
    for (const auto& car : record["Cars"])
        for (const auto& now : updated["Cars"])
            if (now["Type"] == car["Type"]) {
                EXPECT_EQ(now, car) << "the cars already there are kept";
            }
}

}  // namespace

namespace {

// Every file of a folder with its bytes, to show that nothing there changed.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // A folder is entered as "/", so even an empty one that was added or removed makes two
        // snapshots differ.
        files[entry.path().lexically_relative(folder).string()] =
            entry.is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), {}) : "/";
    }
    return files;
}

TEST_F(ProgressRecordTest, DumpPrefsOnlyReadsEvenADamagedOrStillLoggedStore) {
    Launch();
    const std::string record = StoredRecord();
    ASSERT_FALSE(record.empty());

    // A store still holding its write-ahead log and no index, as a killed game leaves it.
    {
        std::filesystem::path db = data / "prefs.db";
        sqlite3* keep = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &keep), SQLITE_OK);
        // With automatic checkpoints off, the new row stays in the write-ahead log and does not
        // reach the main file.
        ASSERT_EQ(sqlite3_exec(keep,
                               "PRAGMA wal_autocheckpoint=0; INSERT INTO prefs VALUES "
                               "('late', 0, 'in the log')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The copy is taken while the connection is still open, because SQLite folds the log into
        // the database and deletes it when the last connection closes. The -shm index is left out
        // on purpose.
        Tests::TempFolder copy;
        std::filesystem::copy_file(db, copy / "prefs.db");
        std::filesystem::copy_file(data / "prefs.db-wal", copy / "prefs.db-wal");
        sqlite3_close(keep);
        std::filesystem::remove_all(data);
        std::filesystem::create_directory(data);
        std::filesystem::copy_file(copy / "prefs.db", data / "prefs.db");
        std::filesystem::copy_file(copy / "prefs.db-wal", data / "prefs.db-wal");
    }
    auto before = Snapshot(data);
    auto [status, output] = Tests::RunGame("--dump-prefs --data-dir " + data.string());
    EXPECT_EQ(status, 0);
    // This row exists only in the log, so finding it shows that the dump reads the log as well as
    // the main file.
    EXPECT_NE(output.find(R"({"key":"late","value":"in the log"})"), std::string::npos) << output;
    EXPECT_EQ(StoredRecord(), record);
    EXPECT_EQ(Snapshot(data), before) << "no file made, moved or changed";

    // A damaged store is reported, not moved aside; a missing folder is not made.
    Tests::WriteFile(data / "prefs.db", std::string(3000, '\x5a'));
    std::filesystem::remove(data / "prefs.db-wal");
    before = Snapshot(data);
    std::tie(status, output) =
        Tests::RunGame("--dump-prefs --data-dir " + data.string() + " 2>/dev/null");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output, "");
    EXPECT_EQ(Snapshot(data), before);
    std::tie(status, output) =
        Tests::RunGame("--dump-prefs --data-dir " + (folder / "none").string());
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "none"));
}

}  // namespace
