// The rate prompt's bookkeeping: when it is due for either condition, what an answer stores, the
// store page opened as one argument to the desktop's opener, and configurations or stored
// states that cannot be used.
#include "social/rate_controller.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content_fixture.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"
#include "support/recording_program.hpp"

namespace {

using Rate::RateController;
// The ? and & in the address mean something to a shell, so the link arrives whole only if it is
// handed over as one argument without a shell in between.
constexpr const char* kLink = "https://store.example.org/app?id=nutty.roads&hl=en";

class RateControllerTest : public Engine::ContentFixture {
protected:
    // The controller's static state and the stored record both outlive a test body, so both are
    // cleared on the way in and again on the way out, inside the base fixture's own set-up and
    // tear-down.
    void SetUp() override {
        ContentFixture::SetUp();
        Engine::Prefs::DeleteAll();
        RateController::ResetForTests();
    }
    void TearDown() override {
        RateController::ResetForTests();
        Engine::Prefs::DeleteAll();
        ContentFixture::TearDown();
    }
    // Type 0 counts starts and type 1 counts completed levels. The link goes into the JSON as it
    // stands, so it must hold nothing that needs escaping. The configured _value is 0, so any
    // other number in the store comes from counting.
    void Configure(int type, int goal, const std::string& link = kLink) {
        Write("config/Rate.json", R"({"Condition": {"_type": )" + std::to_string(type) +
                                      R"(, "_goal": )" + std::to_string(goal) +
                                      R"(, "_value": 0}, "_androidGameLink": ")" + link +
                                      R"(", "_iOSGameLink": "https://store.example.org/ios"})");
    }
    static std::string Stored() { return Engine::Prefs::GetString("Rate"); }
};

// Init itself counts the start: the configured 0 is stored as 1, and 1 is below the goal of 5, so
// no prompt is due.
TEST_F(RateControllerTest, AFreshRecordCountsTheFirstStartAndIsStoredAtOnce) {
    Configure(0, 5);
    RateController::Init();
    EXPECT_EQ(Stored(), R"({"IsRate":false,"Condition":{"_type":0,"_goal":5,"_value":1}})");
    EXPECT_FALSE(RateController::IsNeedRate());
}

// Later sets the count back to 0, so the next Init brings it to 1 and the prompt is due again.
// Rate leaves the count at 1, and the Init after it still counts, which gives the stored 2
// although IsRate already rules the prompt out.
TEST_F(RateControllerTest, CountingStartsWithGoalOneIsDueAtEveryStartUntilThePlayerRates) {
    Configure(0, 1);
    Tests::RecordingProgram opener("xdg-open");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        RateController::Init();
        EXPECT_TRUE(RateController::IsNeedRate());
        RateController::Later();
        EXPECT_FALSE(RateController::IsNeedRate()) << "until the next start";
        // With a goal of 1, a single level counted by mistake would make the prompt due at once.
        RateController::CompletedLevel();
        EXPECT_FALSE(RateController::IsNeedRate()) << "levels do not count here";
    }
    RateController::Init();
    RateController::Rate();
    EXPECT_FALSE(RateController::IsNeedRate());
    // The opener is a process of its own, so Arguments waits for its record. Comparing the whole
    // vector also shows that nothing was passed beside the link.
    EXPECT_EQ(opener.Arguments(), (std::vector<std::string>{kLink}));
    RateController::Init();
    EXPECT_FALSE(RateController::IsNeedRate()) << "rated: never again";
    EXPECT_EQ(Stored(), R"({"IsRate":true,"Condition":{"_type":0,"_goal":1,"_value":2}})");
}

// Init leaves a level count alone, so the levels bring it to 1, 2 and 3, and it is due at 3. After
// Later the loop looks before each level, at 0, 1 and 2, and finds nothing due until the third has
// been counted.
TEST_F(RateControllerTest, CountingLevelsWithGoalThreeIsDueAtTheThirdAndAgainThreeAfterLater) {
    Configure(1, 3);
    RateController::Init();
    RateController::CompletedLevel();
    RateController::CompletedLevel();
    EXPECT_FALSE(RateController::IsNeedRate());
    RateController::CompletedLevel();
    EXPECT_TRUE(RateController::IsNeedRate());
    RateController::Later();
    EXPECT_EQ(RateController::State().Condition.Value(), 0);
    for (int level = 1; level <= 3; ++level) {
        EXPECT_FALSE(RateController::IsNeedRate()) << level;
        RateController::CompletedLevel();
    }
    EXPECT_TRUE(RateController::IsNeedRate());

    // Levels counted without an answer are not stored: the next start begins from the record.
    RateController::Init();
    // The last write was the one from Later, with a count of 0; the three levels after it lived in
    // memory until Init read the record again.
    EXPECT_EQ(RateController::State().Condition.Value(), 0);
    EXPECT_FALSE(RateController::IsNeedRate());
}

// Never sets the same IsRate flag as Rate and keeps the count of 1 from the start, so the record
// alone does not tell the two answers apart.
TEST_F(RateControllerTest, NeverEndsThePromptsWithoutOpeningAnything) {
    Configure(0, 1);
    Tests::RecordingProgram opener("xdg-open");
    RateController::Init();
    RateController::Never();
    EXPECT_FALSE(RateController::IsNeedRate());
    EXPECT_EQ(Stored(), R"({"IsRate":true,"Condition":{"_type":0,"_goal":1,"_value":1}})");
    EXPECT_FALSE(opener.Ran());
}

// The three texts fail in different ways: JSON cut short, valid JSON that is not an object, and an
// object whose IsRate has the wrong type. The 9 in the last one must not survive, because the
// record is replaced as a whole. Counting levels keeps the fresh value at 0, since Init would
// raise a start count to 1.
TEST_F(RateControllerTest, AStoredStateThatDoesNotParseIsReplacedByAFreshOneWithOneLogLine) {
    Configure(1, 2);
    for (const char* stored : {"{\"IsRate\":tru", "[]",
                               R"({"IsRate":"no","Condition":{"_type":1,"_goal":2,"_value":9}})"}) {
        SCOPED_TRACE(stored);
        RateController::ResetForTests();
        Engine::Prefs::SetString("Rate", stored);
        Engine::Log::Capture log;
        RateController::Init();
        EXPECT_EQ(log.Count("\"Rate\""), 1);
        EXPECT_EQ(Stored(), R"({"IsRate":false,"Condition":{"_type":1,"_goal":2,"_value":0}})");
    }
}

// Name becomes the end of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
struct BadConfig {
    const char* Name;
    const char* Text;  // config/Rate.json; null for none
};

class RateControllerConfig : public RateControllerTest,
                             public testing::WithParamInterface<BadConfig> {};

TEST_P(RateControllerConfig, AnUnusableConfigurationMeansNoPromptAndOneLogLine) {
    if (GetParam().Text) Write("config/Rate.json", GetParam().Text);
    // With 7 starts against a goal of 1 this record would be due under a usable configuration, so
    // a false IsNeedRate comes from the configuration. An unchanged 7 shows that Init did not
    // count this start either.
    Engine::Prefs::SetString("Rate",
                             R"({"IsRate":false,"Condition":{"_type":0,"_goal":1,"_value":7}})");
    Tests::RecordingProgram opener("xdg-open");
    Engine::Log::Capture log;
    RateController::Init();
    EXPECT_EQ(log.Count("rate prompt off"), 1) << testing::PrintToString(log.Lines());
    EXPECT_FALSE(RateController::IsNeedRate());
    RateController::Rate();  // the settings window's button
    EXPECT_FALSE(opener.Ran());
    EXPECT_EQ(Stored(), R"({"IsRate":false,"Condition":{"_type":0,"_goal":1,"_value":7}})")
        << "the player's state is left as it was";
}

// The type must be 0 or 1 and the link must begin with https; a link such as --help would reach
// the opener as an option. The Script row uses the raw string delimiter j because its text
// contains a closing parenthesis followed by a quote, which would end a plain raw string early.
INSTANTIATE_TEST_SUITE_P(
    Table, RateControllerConfig,
    testing::Values(BadConfig{"Missing", nullptr}, BadConfig{"NotJson", "{\"Condition\":"},
                    BadConfig{"UnknownType", R"({"Condition": {"_type": 2, "_goal": 1, "_value": 0},
            "_androidGameLink": "https://store.example.org/a", "_iOSGameLink": ""})"},
                    BadConfig{"PlainHttp", R"({"Condition": {"_type": 0, "_goal": 1, "_value": 0},
            "_androidGameLink": "http://store.example.org/a", "_iOSGameLink": ""})"},
                    BadConfig{"Script", R"j({"Condition": {"_type": 0, "_goal": 1, "_value": 0},
            "_androidGameLink": "javascript:alert(1)", "_iOSGameLink": ""})j"},
                    BadConfig{"OptionLike", R"({"Condition": {"_type": 0, "_goal": 1, "_value": 0},
            "_androidGameLink": "--help", "_iOSGameLink": ""})"},
                    BadConfig{"Empty", R"({"Condition": {"_type": 0, "_goal": 1, "_value": 0},
            "_androidGameLink": "", "_iOSGameLink": ""})"}),
    [](const testing::TestParamInfo<BadConfig>& info) { return std::string(info.param.Name); });

}  // namespace
