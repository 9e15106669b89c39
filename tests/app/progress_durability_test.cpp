// The player's progress against disks that fill, folders that cannot be written and locks held
// by another program: real files on a small file system of their own, the real store and game.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "game/save_retry.hpp"
#include "support/small_file_system.hpp"
#include "support/temp_folder.hpp"

namespace {

constexpr const char* CannotSave = "the player's progress cannot be saved";
constexpr const char* SavedAgain = "the player's progress is saved again";

class ProgressDurability : public ::testing::Test {
protected:
    void TearDown() override {
        Engine::LaunchOptions::ClearValues();
        Engine::Prefs::Close();
        Game::ResetForTests();
    }

    // The record of `data` as the next launch finds it.
    static void Relaunch(const std::filesystem::path& data) {
        Engine::Prefs::Close();
        Game::ResetForTests();
        Engine::Prefs::Open(data);
        std::string error;
        ASSERT_TRUE(Game::Init(&error)) << error;
    }

    // Some progress on disk: level 1 completed with two stars, 25 nuts; the store left open.
    static void MakeProgress(const std::filesystem::path& data) {
        Relaunch(data);
        Game::Change change;
        Game::LevelsData()[0].Completed = true;
        Game::LevelsData()[0].CollectedStars = {0, 1};
        Game::IncNuts(25, false);
    }

    static void ExpectProgress(int nuts) {
        ASSERT_FALSE(Game::LevelsData().empty());
        EXPECT_TRUE(Game::LevelsData()[0].Completed);
        EXPECT_EQ(Game::LevelsData()[0].CollectedStars, (std::vector<std::int32_t>{0, 1}));
        EXPECT_EQ(Game::Nuts(), nuts);
    }
};

// Plays `level` by its recorded solution with the disk filling a second in; `freeDuringTheRun`
// gives the room back while the game still runs, else only just before it ends.
TEST_F(ProgressDurability, ADiskThatFillsDuringALevelLosesNothingOnceThereIsRoomAgain) {
    Tests::SmallFileSystem fs(2048);
    NR_REQUIRE_MOUNTED(fs);
    const auto data = fs / "data";
    struct Case {
        int level;
        bool freeDuringTheRun;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Engine::LaunchOptions::Set("level", std::to_string(c.level));
        Engine::RunOptions options = Engine::HeadlessRunOptions("Level", data, 192, 108);
        options.script = std::string(NR_CONTENT_DIR) + "/levels/level_0" + std::to_string(c.level) +
                         ".solution.json";
        std::int32_t nuts = 0;
        {
            Engine::Log::Capture log;
            Engine::Runner runner(options);
            ASSERT_TRUE(runner.Start()) << runner.Error();
            ASSERT_NE(runner.GetWorld().FindComponent<SaveRetry>(), nullptr);
            const LevelData& record = Game::LevelsData()[c.level - 1];
            for (int i = 0; i < 60; ++i) runner.Frame();
            ASSERT_TRUE(fs.Fill());
            while (runner.FrameNumber() < 3000 && !record.Completed) runner.Frame();
            ASSERT_TRUE(record.Completed);
            runner.Frame();
            EXPECT_TRUE(Game::Unsaved());
            EXPECT_EQ(log.Count(CannotSave), 1) << "told once, past the quiet log filter";
            nuts = Game::Nuts();
            EXPECT_GT(nuts, 0);
            if (c.freeDuringTheRun) {
                for (int i = 0; i < 180; ++i) runner.Frame();  // three tries on a full disk
                EXPECT_TRUE(Game::Unsaved());
                EXPECT_EQ(log.Count(CannotSave), 1);
                fs.Free();
                for (int i = 0; i < 150; ++i) runner.Frame();  // the next try
                EXPECT_FALSE(Game::Unsaved());
                EXPECT_EQ(log.Count(SavedAgain), 1);
            } else {
                fs.Free();  // the shutdown saves it
            }
        }
        Relaunch(data);
        EXPECT_TRUE(Game::LevelsData()[c.level - 1].Completed);
        EXPECT_FALSE(Game::LevelsData()[c.level - 1].CollectedStars.empty());
        EXPECT_EQ(Game::Nuts(), nuts);
        Engine::Prefs::Close();
        Engine::LaunchOptions::ClearValues();
    }
}

TEST_F(ProgressDurability, AReadOnlyDataFolderIsReadAndWrittenBackOnceItCanBe) {
    Tests::SmallFileSystem fs(1024);
    NR_REQUIRE_MOUNTED(fs);
    Tests::TempFolder elsewhere;
    MakeProgress(elsewhere.Path());
    // The files as a killed game leaves them: the latest record still in the write-ahead log,
    // and no index file beside it.
    const auto data = fs / "data";
    std::filesystem::create_directory(data);
    std::filesystem::copy_file(elsewhere / "prefs.db", data / "prefs.db");
    ASSERT_TRUE(std::filesystem::exists(elsewhere / "prefs.db-wal"));
    std::filesystem::copy_file(elsewhere / "prefs.db-wal", data / "prefs.db-wal");
    Engine::Prefs::Close();
    ASSERT_TRUE(fs.SetReadOnly(true));

    Engine::Log::Capture log;
    Relaunch(data);
    ExpectProgress(25);
    EXPECT_TRUE(log.Contains("keeping preferences in memory only until it can be written"));
    Game::IncNuts(5, false);
    EXPECT_TRUE(Game::Unsaved());
    EXPECT_EQ(log.Count(CannotSave), 1);
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.db-shm")) << "nothing written there";

    ASSERT_TRUE(fs.SetReadOnly(false));
    Game::RetrySave();
    EXPECT_FALSE(Game::Unsaved());
    EXPECT_EQ(log.Count(SavedAgain), 1);
    Relaunch(data);
    ExpectProgress(30);
}

// The same folder with no room for a private copy either: nothing of the file can be read, so
// the run goes on a fresh record in memory, and that record is never written over the progress.
TEST_F(ProgressDurability, ProgressThatCannotBeReadAtAllIsNeverReplacedByAFreshRecord) {
    Tests::SmallFileSystem fs(1024), temp(256);
    NR_REQUIRE_MOUNTED(fs);
    NR_REQUIRE_MOUNTED(temp);
    Tests::TempFolder elsewhere;
    MakeProgress(elsewhere.Path());
    const auto data = fs / "data";
    std::filesystem::create_directory(data);
    std::filesystem::copy_file(elsewhere / "prefs.db", data / "prefs.db");
    std::filesystem::copy_file(elsewhere / "prefs.db-wal", data / "prefs.db-wal");
    Engine::Prefs::Close();
    ASSERT_TRUE(fs.SetReadOnly(true));
    ASSERT_TRUE(temp.Fill());
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string savedTmpdir = tmpdir ? tmpdir : "";
    setenv("TMPDIR", temp.Path().c_str(), 1);

    Engine::Log::Capture log;
    Relaunch(data);
    if (tmpdir)
        setenv("TMPDIR", savedTmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(log.Contains("cannot read it either"));
    EXPECT_FALSE(Game::LevelsData()[0].Completed) << "the run goes on a fresh record";
    Game::IncNuts(5, false);
    EXPECT_TRUE(Game::Unsaved());

    // Writable again: still the file is left as it is, and the next launch finds the progress.
    ASSERT_TRUE(fs.SetReadOnly(false));
    temp.Free();
    Game::RetrySave();
    EXPECT_TRUE(Game::Unsaved());
    Relaunch(data);
    ExpectProgress(25);
}

TEST_F(ProgressDurability, AStoreLockedByAnotherProgramIsReadAndWrittenBackOnceItIsFree) {
    Tests::TempFolder folder;
    MakeProgress(folder.Path());
    Engine::Prefs::Close();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    Engine::Log::Capture log;
    Relaunch(folder.Path());
    ExpectProgress(25);
    Game::IncNuts(5, false);
    EXPECT_TRUE(Game::Unsaved());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Game::RetrySave();
    EXPECT_FALSE(Game::Unsaved());
    Relaunch(folder.Path());
    ExpectProgress(30);
}

}  // namespace
