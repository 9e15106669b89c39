// The first-run date over the real store and an injected UTC clock.
#include "core/utils/first_run_data.hpp"

#include <gtest/gtest.h>

#include "engine/kvstore/prefs.hpp"
#include "engine/world/utc_clock.hpp"

namespace Core {
namespace {

using namespace std::chrono;

class FirstRunDataTest : public testing::Test {
protected:
    void SetUp() override {
        Engine::Prefs::Close();
        SetClock(sys_days(2024y / March / 5) + 7h + 8min + 42s);
    }
    void TearDown() override {
        Engine::UtcClock::SetSource({});
        Engine::Prefs::Close();
    }
    void SetClock(sys_seconds now) {
        Engine::UtcClock::SetSource([now] { return Engine::UtcClock::TimePoint(now); });
    }
    static FirstRunData::Time At(year_month_day date, hours h, minutes m) {
        return sys_days(date) + h + m;
    }
};

TEST_F(FirstRunDataTest, FirstLaunchStoresTheUtcMinuteAndTheNextLaunchReadsIt) {
    EXPECT_TRUE(FirstRunData::IsFirstSession());
    const FirstRunData::Time expected = At(2024y / March / 5, 7h, 8min);
    EXPECT_EQ(FirstRunData::RunData(), expected);
    EXPECT_EQ(Engine::Prefs::GetString("firstRunData"), "05-03-2024 07:08");
    EXPECT_TRUE(FirstRunData::IsFirstSession()) << "still the run that made the date";

    // Kept for the run, whatever happens to the store or the clock.
    SetClock(sys_days(2025y / January / 1));
    Engine::Prefs::SetString("firstRunData", "01-01-2000 00:00");
    EXPECT_EQ(FirstRunData::RunData(), expected);

    // The next launch.
    Engine::Prefs::SetString("firstRunData", "05-03-2024 07:08");
    FirstRunData::Reset();
    EXPECT_FALSE(FirstRunData::IsFirstSession());
    EXPECT_EQ(FirstRunData::RunData(), expected);
    EXPECT_FALSE(FirstRunData::IsFirstSession());
    EXPECT_EQ(Engine::Prefs::GetString("firstRunData"), "05-03-2024 07:08");
}

TEST_F(FirstRunDataTest, StoredTextsInTheExactFormReadBackAsThatMoment) {
    const std::pair<const char*, FirstRunData::Time> cases[] = {
        {"31-12-2023 23:59", At(2023y / December / 31, 23h, 59min)},
        {"01-01-2024 00:00", At(2024y / January / 1, 0h, 0min)},
        {"29-02-2024 12:30", At(2024y / February / 29, 12h, 30min)},
        {"09-07-0001 05:06", At(1y / July / 9, 5h, 6min)},
    };
    for (const auto& [text, expected] : cases) {
        FirstRunData::Reset();
        Engine::Prefs::SetString("firstRunData", text);
        EXPECT_EQ(FirstRunData::RunData(), expected) << text;
        EXPECT_EQ(Engine::Prefs::GetString("firstRunData"), text) << "left as it was";
        EXPECT_EQ(FirstRunData::Text(expected), text);
        EXPECT_FALSE(FirstRunData::IsFirstSession());
    }
}

TEST_F(FirstRunDataTest, AnUnreadableStoredDateIsReplacedByNowWithoutAFirstSession) {
    const char* texts[] = {
        "",
        "29-02-2023 10:00",     // no such day
        "31-04-2024 10:00",     // no such day
        "00-01-2024 10:00",     // day zero
        "01-13-2024 10:00",     // month 13
        "01-01-0000 10:00",     // year zero
        "01-01-2024 24:00",     // hour 24
        "01-01-2024 10:60",     // minute 60
        "1-01-2024 10:00",      // one-digit day
        "01-01-24 10:00",       // two-digit year
        "01/01/2024 10:00",     // other separators
        "01-01-2024T10:00",     // a "T" between date and time
        " 01-01-2024 10:00",    // a space before
        "01-01-2024 10:00 ",    // a space after
        "01-01-2024 10:00:00",  // seconds
        "+1-01-2024 10:00",     // a sign
        "2024-01-01 10:00",     // another order
        "05-03-2024 07:08Z",    // a zone
    };
    for (const char* text : texts) {
        FirstRunData::Reset();
        Engine::Prefs::SetString("firstRunData", text);
        EXPECT_EQ(FirstRunData::RunData(), At(2024y / March / 5, 7h, 8min)) << text;
        EXPECT_EQ(Engine::Prefs::GetString("firstRunData"), "05-03-2024 07:08") << text;
        EXPECT_FALSE(FirstRunData::IsFirstSession()) << text;
    }

    // A number under the key is no text either.
    FirstRunData::Reset();
    Engine::Prefs::SetInt("firstRunData", 20240305);
    EXPECT_EQ(FirstRunData::RunData(), At(2024y / March / 5, 7h, 8min));
    EXPECT_EQ(Engine::Prefs::GetString("firstRunData"), "05-03-2024 07:08");
    EXPECT_FALSE(FirstRunData::IsFirstSession());
}

}  // namespace
}  // namespace Core
