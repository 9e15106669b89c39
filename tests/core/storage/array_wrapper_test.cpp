/*
 * Checks the JSON form of an ordered list of key and value texts: ToJson and FromJson are run
 * against each other and against literal text, and Join is checked on plain lists. Order and
 * repeated keys are kept, so the list does not behave like a map.
 */
#include "core/storage/array_wrapper.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/diag/log.hpp"

namespace Core {
namespace {

using Item = ArrayWrapper::Item;

TEST(ArrayWrapper, WritesPairsInOrderAndReadsThemBack) {
    std::vector<Item> items = {{"a", "1"}, {"b", "two \"quoted\""}};
    std::string json = ArrayWrapper::ToJson(items);
    EXPECT_EQ(json, R"({"_item":[{"Key":"a","Value":"1"},{"Key":"b","Value":"two \"quoted\""}]})");
    EXPECT_EQ(ArrayWrapper::FromJson(json), items);
    EXPECT_EQ(ArrayWrapper::ToJson({}), R"({"_item":[]})");
}

TEST(ArrayWrapper, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    // The byte ff cannot occur in UTF-8. It comes back as the three bytes ef bf bd, so such text
    // does not survive the round trip unchanged.
    std::string json = ArrayWrapper::ToJson({{"k", "bad \xff byte"}});
    std::vector<Item> expected = {{"k", "bad \xef\xbf\xbd byte"}};
    EXPECT_EQ(ArrayWrapper::FromJson(json), expected);
}

TEST(ArrayWrapper, EmptyOrUnreadableTextGivesAnEmptyList) {
    Engine::Log::SetQuiet(true);
    Engine::Log::Capture log;
    EXPECT_TRUE(ArrayWrapper::FromJson("").empty());
    // Empty text counts as an empty list and is not worth a log line, unlike the three malformed
    // texts below, which log one each.
    EXPECT_TRUE(log.Lines().empty());
    for (const char* text : {"{", R"({"_item":[{"Key":1}]})", R"({"_item":{}})"})
        EXPECT_TRUE(ArrayWrapper::FromJson(text).empty()) << text;
    EXPECT_EQ(log.Count("ArrayWrapper"), 3);
    Engine::Log::SetQuiet(false);
}

TEST(ArrayWrapper, JoinKeepsOldItemsFirstAndDoesNotMergeEqualKeys) {
    std::vector<Item> oldItems = {{"k", "old"}, {"x", "1"}};
    std::vector<Item> newItems = {{"k", "new"}, {"y", "2"}, {"z", "3"}};
    std::vector<Item> expected = {{"k", "old"}, {"x", "1"}, {"k", "new"}, {"y", "2"}, {"z", "3"}};
    EXPECT_EQ(ArrayWrapper::Join(oldItems, newItems), expected);
}

}  // namespace
}  // namespace Core
