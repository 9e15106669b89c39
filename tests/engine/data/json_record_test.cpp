/*
 * Checks that ToJson and FromJson carry a record through its own Fields method, which names each
 * member once for both directions. Sample fills a Progress with nested Level records, and
 * SampleJson is the exact text expected for it, so the two must change together. Several tests
 * compare whole records by writing them out again and matching the text.
 */
#include "engine/data/json_record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
namespace {

// Blue is 7 rather than 2, so writing the position of the enumerator instead of its value would
// show in the text.
enum class Color : std::uint8_t { Red = 0, Green = 1, Blue = 7 };

struct Level {
    bool Completed = false;
    std::vector<std::int32_t> CollectedStars;
    template <class V>
    void Fields(V& v) {
        v("Completed", Completed);
        v("CollectedStars", CollectedStars);
    }
};

struct Progress {
    std::vector<Level> Levels;
    std::int32_t Nuts = 0;
    std::uint32_t Cost = 0;
    Color Car = Color::Red;
    float Speed = 0;
    double Ratio = 0;
    std::string Name;
    template <class V>
    void Fields(V& v) {
        v("Levels", Levels);
        v("Nuts", Nuts);
        v("Cost", Cost);
        v("Car", Car);
        v("Speed", Speed);
        v("Ratio", Ratio);
        v("Name", Name);
    }
};

Progress Sample() {
    Progress p;
    p.Levels = {{true, {0, 2}}, {false, {}}};
    p.Nuts = -12;
    // Above 2147483647, the largest signed 32-bit value, so it survives only when handled as
    // unsigned.
    p.Cost = 4000000000u;
    p.Car = Color::Blue;
    // Has to come out as 0.1; widened to double and printed in full it would read
    // 0.10000000149011612.
    p.Speed = 0.1f;
    p.Ratio = 2.5;
    p.Name = "Jeep \"blue\"";
    return p;
}

constexpr const char* SampleJson =
    R"({"Levels":[{"Completed":true,"CollectedStars":[0,2]},{"Completed":false,"CollectedStars":[]}],)"
    R"("Nuts":-12,"Cost":4000000000,"Car":7,"Speed":0.1,"Ratio":2.5,"Name":"Jeep \"blue\""})";

TEST(JsonRecord, WritesMembersInDeclarationOrderWithoutWhiteSpace) {
    EXPECT_EQ(ToJson(Sample()), SampleJson);
}

TEST(JsonRecord, ReadsBackWhatItWrote) {
    Progress read;
    ASSERT_TRUE(FromJson(SampleJson, read));
    EXPECT_EQ(ToJson(read), SampleJson);
    EXPECT_EQ(read.Car, Color::Blue);
    EXPECT_EQ(read.Levels[0].CollectedStars, (std::vector<std::int32_t>{0, 2}));
}

TEST(JsonRecord, AbsentMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    Progress read = Sample();  // reading starts from a fresh record, not from this one
    ASSERT_TRUE(FromJson(R"({"Nuts":5,"Extra":{"deep":[1]},"Name":"x"})", read));
    EXPECT_EQ(read.Nuts, 5);
    EXPECT_EQ(read.Name, "x");
    EXPECT_TRUE(read.Levels.empty());
    EXPECT_EQ(read.Car, Color::Red);
    EXPECT_EQ(read.Cost, 0u);
}

TEST(JsonRecord, ReadFailsAndLeavesTheRecordUntouchedOnBadInput) {
    struct Case {
        const char* why;
        const char* text;
    };
    // The numbers sit right at the edges: 2147483648 and -2147483649 are one step outside the
    // signed 32-bit range, and 256 is one more than Color's 8-bit type can hold.
    const Case cases[] = {
        {"not JSON", "{\"Nuts\":"},
        {"empty text", ""},
        {"not an object", "[1,2]"},
        {"string for an integer", R"({"Nuts":"5"})"},
        {"fraction for an integer", R"({"Nuts":1.5})"},
        {"above 32 bits", R"({"Nuts":2147483648})"},
        {"below 32 bits", R"({"Nuts":-2147483649})"},
        {"negative unsigned", R"({"Cost":-1})"},
        {"enum beyond its type", R"({"Car":256})"},
        {"bool as a number", R"({"Levels":[{"Completed":1}]})"},
        {"array element of another type", R"({"Levels":[{"CollectedStars":[1,"2"]}]})"},
        {"object where an array is", R"({"Levels":{}})"},
        {"number for a string", R"({"Name":3})"},
        {"string for a float", R"({"Speed":"fast"})"},
    };
    for (const Case& c : cases) {
        // Starting from a filled record exposes a read that stores some members before it fails:
        // the text written afterwards would no longer equal SampleJson.
        Progress read = Sample();
        EXPECT_FALSE(FromJson(c.text, read)) << c.why;
        EXPECT_EQ(ToJson(read), SampleJson) << c.why;
    }
}

TEST(JsonRecord, NonFiniteFloatsComeBackAsNaNInsteadOfFailingTheRecord) {
    Progress p;
    // JSON has no way to write infinity, so the member becomes null, and null read into a float
    // gives NaN. The record survives, but the original value does not.
    p.Speed = INFINITY;
    std::string text = ToJson(p);
    EXPECT_NE(text.find("\"Speed\":null"), std::string::npos) << text;
    Progress read;
    ASSERT_TRUE(FromJson(text, read));
    EXPECT_TRUE(std::isnan(read.Speed));
}

TEST(JsonRecord, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    Progress p;
    // The byte FF cannot occur in UTF-8. It comes back as EF BF BD, the three-byte encoding of
    // U+FFFD, so the name grows by two bytes.
    p.Name = "bad \xff byte";
    Progress read;
    ASSERT_TRUE(FromJson(ToJson(p), read));
    EXPECT_EQ(read.Name, "bad \xef\xbf\xbd byte");
}

}  // namespace
}  // namespace Engine
