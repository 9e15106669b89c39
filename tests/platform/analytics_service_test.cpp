// The analytics service writes real files: one whole JSON line per event, in small batches.
#include "platform/analytics_service.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/app/app_info.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "support/small_file_system.hpp"
#include "support/temp_folder.hpp"

namespace Platform {
namespace {

using Params = AnalyticsService::Params;

// Runs the event writer against real folders and compares the file's exact bytes. CustomEvent
// holds each event in memory as a finished line; Flush, a full batch or enough time passed to Tick
// then appends what is held to the file in the data folder. The service is static and its held
// events outlive a change of folder, which the failed-write test relies on. A test that needs a
// clean start midway calls Reset, while the fixture only points the service at a temporary folder
// and away again.
class AnalyticsServiceTest : public testing::Test {
protected:
    void SetUp() override { Engine::SetDataFolder(folder.Path()); }
    void TearDown() override { Engine::SetDataFolder({}); }
    std::string Written() const { return Tests::ReadFile(folder / AnalyticsService::FileName); }

    Tests::TempFolder folder;
};

TEST_F(AnalyticsServiceTest, EventsReachTheFileOnlyWhenFlushedAndFlushesAppend) {
    AnalyticsService::CustomEvent("Click coming soon");
    AnalyticsService::CustomEvent("Show rate",
                                  Params{{"Count", std::int64_t{2}}, {"Result", "later"}});
    // Holding events must not even create the file.
    EXPECT_FALSE(std::filesystem::exists(folder / AnalyticsService::FileName));
    EXPECT_EQ(AnalyticsService::Pending().size(), 2u);

    ASSERT_TRUE(AnalyticsService::Flush());
    const std::string first =
        "{\"name\":\"Click coming soon\"}\n"
        "{\"name\":\"Show rate\",\"params\":{\"Count\":2,\"Result\":\"later\"}}\n";
    EXPECT_EQ(Written(), first);
    EXPECT_TRUE(AnalyticsService::Pending().empty());

    EXPECT_TRUE(AnalyticsService::Flush()) << "nothing held, nothing to do";
    EXPECT_EQ(Written(), first);

    AnalyticsService::CustomEvent("clickMoreGame");
    ASSERT_TRUE(AnalyticsService::Flush());
    // The earlier lines stay in front, so a flush adds to the file and does not rewrite it.
    EXPECT_EQ(Written(), first + "{\"name\":\"clickMoreGame\"}\n");
}

TEST_F(AnalyticsServiceTest, EventLinesAreJsonWithParamsOnlyWhenThereAreSome) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Params empty;
    // The expected line has these keys sorted by name, not in the order given. 1 << 40 gives
    // 1099511627776, past 32 bits; 0.1f must print as 0.1 and not as its longer double value; 3.0f
    // loses its fraction; NaN becomes null, as JSON has no way to write it.
    const Params kinds{{"int", std::int64_t{-7}},
                       {"big", std::int64_t{1} << 40},
                       {"float", 0.1f},
                       {"whole float", 3.0f},
                       {"bool", false},
                       {"text", std::string("Уровень")},
                       {"nan", nan}};
    const Params quoted{{"a\"b", std::string("line\nbreak\\")}};
    // A null pointer and an empty set of params must give the same line. In the last case the byte
    // FF, which no UTF-8 text can contain, turns into EF BF BD, the replacement character, so the
    // line stays valid.
    const std::tuple<std::string, const Params*, std::string> cases[] = {
        {"Click coming soon", nullptr, R"({"name":"Click coming soon"})"},
        {"Click coming soon", &empty, R"({"name":"Click coming soon"})"},
        {"Kinds", &kinds,
         R"({"name":"Kinds","params":{"big":1099511627776,"bool":false,"float":0.1,"int":-7,)"
         R"("nan":null,"text":"Уровень","whole float":3}})"},
        {"say \"hi\"", &quoted, R"({"name":"say \"hi\"","params":{"a\"b":"line\nbreak\\"}})"},
        {"bad \xff utf-8", nullptr, "{\"name\":\"bad \xef\xbf\xbd utf-8\"}"},
    };
    for (const auto& [name, params, expected] : cases) {
        std::string line = AnalyticsService::EventLine(name, params);
        EXPECT_EQ(line, expected);
        // With exceptions turned off, a bad line comes back as a discarded value and shows up as a
        // failed check instead of ending the test.
        EXPECT_FALSE(Engine::Json::parse(line, nullptr, false).is_discarded()) << line;
    }
}

TEST_F(AnalyticsServiceTest, ABatchGoesOutWhenItIsFullOrItsOldestEventHasWaited) {
    // Counts from 1, so this makes one event fewer than a full batch.
    for (std::size_t i = 1; i < AnalyticsService::BatchEvents; ++i)
        AnalyticsService::CustomEvent("e" + std::to_string(i));
    AnalyticsService::Tick(AnalyticsService::BatchSeconds / 2);
    EXPECT_FALSE(std::filesystem::exists(folder / AnalyticsService::FileName)) << "not yet due";
    // Completes the batch, and the write happens inside this call, with no Flush or Tick.
    AnalyticsService::CustomEvent("full");
    std::string expected;
    for (std::size_t i = 1; i < AnalyticsService::BatchEvents; ++i)
        expected += "{\"name\":\"e" + std::to_string(i) + "\"}\n";
    expected += "{\"name\":\"full\"}\n";
    EXPECT_EQ(Written(), expected) << "a full batch is written at once";
    EXPECT_TRUE(AnalyticsService::Pending().empty());

    // One event, then the frames go by: it is written once it has waited a batch's time.
    AnalyticsService::Tick(AnalyticsService::BatchSeconds);  // nothing held: no clock runs
    AnalyticsService::CustomEvent("late");
    // 0.6 of the wait twice makes 1.2, so only the second Tick is due. Had the idle Tick above
    // counted, the line would already be out after the first.
    AnalyticsService::Tick(AnalyticsService::BatchSeconds * 0.6);
    EXPECT_EQ(Written(), expected);
    AnalyticsService::Tick(AnalyticsService::BatchSeconds * 0.6);
    EXPECT_EQ(Written(), expected + "{\"name\":\"late\"}\n");
    // A written event leaves Pending but can still be seen in Recent.
    EXPECT_EQ(AnalyticsService::Recent().back(), "{\"name\":\"late\"}");
}

TEST_F(AnalyticsServiceTest, AFailedWriteKeepsTheEventsForALaterTryAndIsLoggedOnce) {
    Tests::WriteFile(folder / "file", "x");
    // One path runs through a regular file, so no folder can be made there; the other is empty, so
    // there is no folder at all.
    const std::filesystem::path unusable[] = {folder / "file" / "data", {}};
    for (const auto& dataFolder : unusable) {
        SCOPED_TRACE(dataFolder.string());
        // Clears the events held from the pass before and lets the fault be logged anew, since
        // each pass expects exactly one line of its own.
        AnalyticsService::Reset();
        Engine::SetDataFolder(dataFolder);
        Engine::Log::Capture log;
        Engine::Log::SetQuiet(true);
        AnalyticsService::CustomEvent("a");
        EXPECT_FALSE(AnalyticsService::Flush());
        // Two more batches' worth, so the batch limit is passed while writing fails. Together with
        // the Flush calls and the due Tick that makes several failed tries behind a single log
        // line.
        for (std::size_t i = 0; i < AnalyticsService::BatchEvents * 2; ++i)
            AnalyticsService::CustomEvent("b");
        AnalyticsService::Tick(AnalyticsService::BatchSeconds);
        EXPECT_FALSE(AnalyticsService::Flush());
        Engine::Log::SetQuiet(false);
        EXPECT_EQ(log.Count("analytics:"), 1);
        EXPECT_EQ(AnalyticsService::Pending().size(), 1 + AnalyticsService::BatchEvents * 2)
            << "nothing is dropped";
    }

    // The folder works again: the next due batch writes everything kept, in order.
    Engine::SetDataFolder(folder.Path());
    Engine::Log::Capture log;
    // No Reset came before this, so the events of the last failed pass are still held: one a, then
    // all the b lines.
    AnalyticsService::Tick(AnalyticsService::BatchSeconds);
    std::string expected;
    for (std::size_t i = 0; i < AnalyticsService::BatchEvents * 2; ++i)
        expected += "{\"name\":\"b\"}\n";
    EXPECT_EQ(Written(), "{\"name\":\"a\"}\n" + expected);
    EXPECT_TRUE(log.Contains("is written again"));

    // Held beyond the limit, the oldest events go, with one line.
    AnalyticsService::Reset();
    Engine::SetDataFolder({});
    Engine::Log::SetQuiet(true);
    for (std::size_t i = 0; i < AnalyticsService::MaxHeld + 5; ++i)
        AnalyticsService::CustomEvent("n" + std::to_string(i));
    Engine::Log::SetQuiet(false);
    ASSERT_EQ(AnalyticsService::Pending().size(), AnalyticsService::MaxHeld);
    // MaxHeld + 5 events were sent, so n0 to n4 are gone and n5 is now the oldest.
    EXPECT_EQ(AnalyticsService::Pending().front(), "{\"name\":\"n5\"}");
}

// Each line in the file is a whole event: whatever a kill, a crash or a full disk left half
// written is taken away before the next line goes after it.
TEST_F(AnalyticsServiceTest, LinesInTheFileAreAlwaysWhole) {
    const std::filesystem::path file = folder / AnalyticsService::FileName;
    // An earlier run stopped in the middle of a line.
    Tests::WriteFile(file, "{\"name\":\"a\"}\n{\"name\":\"b\"}\n{\"na");
    Engine::Log::Capture log;
    AnalyticsService::CustomEvent("c");
    ASSERT_TRUE(AnalyticsService::Flush());
    EXPECT_EQ(Written(), "{\"name\":\"a\"}\n{\"name\":\"b\"}\n{\"name\":\"c\"}\n");
    // The four bytes are {"na, everything after the last line break.
    EXPECT_TRUE(log.Contains("cut off 4 bytes"));
    // Nothing but a torn piece.
    Tests::WriteFile(file, std::string(5000, 'x'));
    AnalyticsService::Reset();
    AnalyticsService::CustomEvent("d");
    ASSERT_TRUE(AnalyticsService::Flush());
    // With no line break in the 5000 bytes there is no whole line to keep, so the new event
    // becomes the first line.
    EXPECT_EQ(Written(), "{\"name\":\"d\"}\n");

    // A disk that fills in the middle of a batch: the part that fitted is taken back.
    Tests::SmallFileSystem fs(64);
    NR_REQUIRE_MOUNTED(fs);
    AnalyticsService::Reset();
    Engine::SetDataFolder(fs.Path());
    AnalyticsService::CustomEvent("first");
    ASSERT_TRUE(AnalyticsService::Flush());
    const std::string first = Tests::ReadFile(fs / AnalyticsService::FileName);
    ASSERT_TRUE(fs.Fill());  // the file's last page still has room for part of a batch
    // Three of these make over 9000 bytes, more than a 4096-byte page can take, so the write fails
    // partway through.
    const std::string big(3000, 'z');
    for (int i = 0; i < 3; ++i) AnalyticsService::CustomEvent("big", Params{{"text", big}});
    Engine::Log::SetQuiet(true);
    EXPECT_FALSE(AnalyticsService::Flush());
    Engine::Log::SetQuiet(false);
    EXPECT_EQ(Tests::ReadFile(fs / AnalyticsService::FileName), first);
    fs.Free();
    AnalyticsService::Tick(AnalyticsService::BatchSeconds);
    const std::string all = Tests::ReadFile(fs / AnalyticsService::FileName);
    // One line from before the disk filled and three from the retry; a second copy of an event
    // would raise the count.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 4);
    EXPECT_TRUE(AnalyticsService::Pending().empty());
    // fs is a local and goes before TearDown runs, so the service must let go of its folder here.
    Engine::SetDataFolder({});
}

}  // namespace
}  // namespace Platform
