// Placeholders and their argument texts, and terms looked up before they are formatted.
#include "core/utils/string_ext.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/app/launch_options.hpp"
#include "engine/content_fixture.hpp"
#include "platform/localization.hpp"

namespace Core {
namespace {

// Every row is formatted while the table is being built, and the loop at the end only compares
// texts. One pass over the format string has to explain all of the rows: a doubled brace becomes
// one, a number with a matching argument is replaced, and whatever else stands in braces is copied
// unchanged. So "{{{0}}}" with 7 reads as an escaped brace, the placeholder and another escaped
// brace, which gives "{7}".
TEST(StringExtFormat, FillsNumberedPlaceholdersAndLeavesEverythingElse) {
    const std::string text = "text";
    const std::pair<std::string, std::string> cases[] = {
        {StringExt::Format("{0} + {1} = {2}", 1, 2, 3), "1 + 2 = 3"},
        {StringExt::Format("{1}{0}{1}", "a", "b"), "bab"},
        {StringExt::Format("no placeholders", 1), "no placeholders"},
        {StringExt::Format(""), ""},
        {StringExt::Format("Уровень {0}!", 12), "Уровень 12!"},
        {StringExt::Format("{10}{0}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"), "ten0"},
        // Placeholders without an argument, and other braces, stay as they are.
        {StringExt::Format("{0} {1}", 5), "5 {1}"},
        {StringExt::Format("{0}"), "{0}"},
        {StringExt::Format("{x} {} { 0} {0:N2} {-1} {0", 1), "{x} {} { 0} {0:N2} {-1} {0"},
        {StringExt::Format("{99999999999}", 1), "{99999999999}"},
        {StringExt::Format("a } b { c", 1), "a } b { c"},
        // Doubled braces stand for one.
        {StringExt::Format("{{0}}", 7), "{0}"},
        {StringExt::Format("{{{0}}}", 7), "{7}"},
        {StringExt::Format("}}{{", 7), "}{"},
        // An argument's text is not scanned again.
        {StringExt::Format("{0}{1}", "{1}", "x"), "{1}x"},
        // Text forms.
        {StringExt::Format("{0}|{1}", true, false), "True|False"},
        {StringExt::Format("{0}|{1}|{2}", 'x', text, std::string_view("view")), "x|text|view"},
        {StringExt::Format("{0}|{1}", std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::uint64_t>::max()),
         "-9223372036854775808|18446744073709551615"},
        {StringExt::Format("{0}|{1}", static_cast<unsigned char>(200), std::int8_t{-5}), "200|-5"},
        {StringExt::Format("{0}|{1}|{2}|{3}", 1.5f, 0.1f, 0.1, -2.0f), "1.5|0.1|0.1|-2"},
        {StringExt::Format("{0}|{1}|{2}", 1e20f, 1234567.0, 0.000125), "1e+20|1234567|0.000125"},
        {StringExt::Format("{0}|{1}|{2}", std::nanf(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<float>::infinity()),
         "NaN|Infinity|-Infinity"},
    };
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

// In the English file "Nuts" has a text different from its key, so a looked-up term can be told
// apart from a key that was merely handed back. The Hebrew file has only the level term.
class StringExtLocale : public Engine::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        Write("localization/en.json",
              R"({"Level {0} completed!": "Level {0} completed!", "Nuts": "{0} nuts"})");
        Write("localization/ru.json",
              R"({"Level {0} completed!": "Уровень {0} пройден!", "Nuts": "Орехов: {0}"})");
        Write("localization/he.json", R"({"Level {0} completed!": "שלב {0} הושלם!"})");
    }
    void TearDown() override { ContentFixture::TearDown(); }
    // The language option has to be set before Load, which picks the file by it. ASSERT_TRUE
    // returns only from this helper, so after a failed load the calling test still runs on and
    // reports its own mismatches.
    void Use(const char* language) {
        Engine::LaunchOptions::Set("lang", language);
        ASSERT_TRUE(Platform::Localization::Load());
    }
};

TEST_F(StringExtLocale, FormatsTheTranslationSoItsPlaceholdersAreFilled) {
    Use("ru");
    EXPECT_EQ(StringExt::Locale("Level {0} completed!"), "Уровень {0} пройден!");
    EXPECT_EQ(StringExt::Localize("Nuts"), "Орехов: {0}");
    EXPECT_EQ(StringExt::Locale("Level {0} completed!", 3), "Уровень 3 пройден!");
    // The key "Nuts" has no placeholder; only its translation has one. Formatting before the
    // lookup would lose the 1.5 and leave "{0}" in the result.
    EXPECT_EQ(StringExt::Locale("Nuts", 1.5f), "Орехов: 1.5");
    EXPECT_EQ(StringExt::Locale("Missing {0}", 4), "Missing 4") << "an unknown term still formats";
}

// The drawing layer reorders right-to-left text when it draws it; Locale must hand it over in
// the order it was written, or it would come out reversed.
TEST_F(StringExtLocale, RightToLeftTextStaysInLogicalOrder) {
    // The expected text is spelled in UTF-8 bytes, two for each Hebrew letter, because an editor
    // may show mixed right-to-left text in another order than it is stored. The ASSERT_EQ below
    // proves that the readable literal holds the same bytes. A hex escape swallows every hex digit
    // after it, so the space between \x91 and the 3 is also what ends that escape.
    Use("he");
    const std::string logical =
        "\xD7\xA9\xD7\x9C\xD7\x91 3 \xD7\x94\xD7\x95\xD7\xA9\xD7\x9C\xD7\x9D!";
    ASSERT_EQ(logical, "שלב 3 הושלם!");
    EXPECT_EQ(StringExt::Locale("Level {0} completed!", 3), logical);
    // Without arguments the placeholder stays, and it too keeps its stored place between the two
    // words.
    EXPECT_EQ(StringExt::Locale("Level {0} completed!"), "שלב {0} הושלם!");
}

}  // namespace
}  // namespace Core
