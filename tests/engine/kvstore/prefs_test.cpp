/*
 * Drives the preference store through calls that share one current store, so each test ends with
 * Close to keep its keys from the next.
 */
#include "engine/kvstore/prefs.hpp"

#include <gtest/gtest.h>

#include "support/temp_folder.hpp"

namespace Engine {
namespace {

TEST(Prefs, KeepsItsFileInTheDataFolderAndSavesWhenSwitchingFolders) {
    Tests::TempFolder folder;
    const auto first = folder / "first" / "nested";
    const auto second = folder / "second";

    ASSERT_TRUE(Prefs::Open(first));
    EXPECT_TRUE(std::filesystem::exists(first / "prefs.db"));
    Prefs::SetInt("Rate", 3);
    ASSERT_TRUE(Prefs::Open(second));  // the first store is saved on the way
    EXPECT_FALSE(Prefs::HasKey("Rate"));
    Prefs::SetString("Game", "{}");
    Prefs::Close();
    // Close also empties the values in memory; "Game" comes back only once its folder is opened
    // again.
    EXPECT_FALSE(Prefs::HasKey("Game"));

    ASSERT_TRUE(Prefs::Open(first));
    EXPECT_EQ(Prefs::GetInt("Rate"), 3);
    ASSERT_TRUE(Prefs::Open(second));
    EXPECT_EQ(Prefs::GetString("Game"), "{}");
    Prefs::Close();
}

TEST(Prefs, WithoutADataFolderItWorksInMemory) {
    Prefs::Close();
    Prefs::SetInt("n", 1);
    EXPECT_EQ(Prefs::GetInt("n"), 1);
    // With no folder to write to, Save still reports success.
    EXPECT_TRUE(Prefs::Save());
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("n"));
}

}  // namespace
}  // namespace Engine
