// The analytics service writes real files: one JSON line per event, and only when flushed.
#include "platform/analytics_service.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "engine/app/app_info.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "support/temp_folder.hpp"

namespace Platform {
namespace {

using Params = AnalyticsService::Params;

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
    EXPECT_EQ(Written(), first + "{\"name\":\"clickMoreGame\"}\n");
}

TEST_F(AnalyticsServiceTest, EventLinesAreJsonWithParamsOnlyWhenThereAreSome) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Params empty;
    const Params kinds{{"int", std::int64_t{-7}},
                       {"big", std::int64_t{1} << 40},
                       {"float", 0.1f},
                       {"whole float", 3.0f},
                       {"bool", false},
                       {"text", std::string("Уровень")},
                       {"nan", nan}};
    const Params quoted{{"a\"b", std::string("line\nbreak\\")}};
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
        EXPECT_FALSE(Engine::Json::parse(line, nullptr, false).is_discarded()) << line;
    }
}

TEST_F(AnalyticsServiceTest, AFailedWriteDropsTheBatchAndIsLoggedOnce) {
    Tests::WriteFile(folder / "file", "x");
    const std::filesystem::path unusable[] = {folder / "file" / "data", {}};
    for (const auto& dataFolder : unusable) {
        AnalyticsService::Reset();
        Engine::SetDataFolder(dataFolder);
        Engine::Log::Capture log;
        Engine::Log::SetQuiet(true);
        AnalyticsService::CustomEvent("a");
        EXPECT_FALSE(AnalyticsService::Flush());
        EXPECT_TRUE(AnalyticsService::Pending().empty()) << "a failed batch is not kept";
        AnalyticsService::CustomEvent("b");
        EXPECT_FALSE(AnalyticsService::Flush());
        Engine::Log::SetQuiet(false);
        EXPECT_EQ(log.Count("analytics:"), 1) << dataFolder;
    }

    // The folder works again: later events are written, the dropped ones are not.
    Engine::SetDataFolder(folder.Path());
    AnalyticsService::CustomEvent("c");
    EXPECT_TRUE(AnalyticsService::Flush());
    EXPECT_EQ(Written(), "{\"name\":\"c\"}\n");
}

}  // namespace
}  // namespace Platform
