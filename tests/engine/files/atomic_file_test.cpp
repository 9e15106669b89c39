/*
 * Writes files through `WriteFileAtomically` and then checks three things: the returned result,
 * the bytes under the final name and the list of names in the folder. One test goes through the
 * replace and durability settings with and without a file already there; the other makes the write
 * fail on a full disk for both durabilities. Each case has its own temporary folder, so anything
 * found beside the expected file was left by that write.
 */
#include "engine/files/atomic_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/full_disk.hpp"
#include "support/temp_folder.hpp"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Only the final names: no temporary file may be left beside them.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    // A directory is listed in no fixed order, which does not matter here because one name is
    // expected.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(AtomicFile, EveryKindOfWriteLeavesTheNewBytesUnderTheNameAndNothingElse) {
    struct Case {
        const char* name;
        Engine::Replace replace;
        Engine::Durability durability;
        bool existing;
        bool written;
        const char* content;
    };
    // `content` is what the file must hold afterwards. With `Replace::Never` and a file present,
    // the call returns false and "old" stays.
    const Case cases[] = {
        {"a new flushed file", Engine::Replace::Allowed, Engine::Durability::Flushed, false, true,
         "new"},
        {"a flushed file replaced", Engine::Replace::Allowed, Engine::Durability::Flushed, true,
         true, "new"},
        {"a new cache file", Engine::Replace::Allowed, Engine::Durability::Cache, false, true,
         "new"},
        {"a cache file replaced", Engine::Replace::Allowed, Engine::Durability::Cache, true, true,
         "new"},
        {"a picture never replaced", Engine::Replace::Never, Engine::Durability::Flushed, true,
         false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tests::TempFolder folder;
        const auto path = folder / "picture.png";
        if (c.existing) Tests::WriteFile(path, "old");
        std::string error;
        EXPECT_EQ(Engine::WriteFileAtomically(path, Bytes("new"), c.replace, &error, c.durability),
                  c.written)
            << error;
        EXPECT_EQ(Tests::ReadFile(path), c.content);
        EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"picture.png"});
    }
}

TEST(AtomicFile, AFullDiskKeepsTheOldFileAndLeavesNoTemporaryOne) {
    for (const auto durability : {Engine::Durability::Flushed, Engine::Durability::Cache}) {
        Tests::TempFolder folder;
        const auto path = folder / "mg_topBanner";
        Tests::WriteFile(path, "old");
        std::string error;
        // Starts as true, so only the call's own result can make the check for false pass.
        bool written = true;
        {
            // The disk is full only inside this block, so the checks below read the folder under
            // normal conditions.
            Tests::FullDisk full;
            // 4096 bytes against the three of "old": if even a part of them reached the final
            // name, the content check would see it.
            written = Engine::WriteFileAtomically(path, std::vector<std::uint8_t>(4096, 7),
                                                  Engine::Replace::Allowed, &error, durability);
        }
        EXPECT_FALSE(written);
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
        EXPECT_EQ(Tests::ReadFile(path), "old");
        EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"mg_topBanner"});
    }
}

}  // namespace
