// Analytics events as the service receives them, and what the runner writes when it stops.
#include "core/utils/log_event.hpp"

#include <gtest/gtest.h>

#include "engine/app/app_info.hpp"
#include "platform/analytics_service.hpp"
#include "support/temp_folder.hpp"

namespace Analytics {
namespace {

using Platform::AnalyticsService;

// The data folder is set for the whole program, not for one test, so TearDown clears it. Otherwise
// a later test would still point at a temporary folder that is already gone.
class LogEventTest : public testing::Test {
protected:
    void TearDown() override { Engine::SetDataFolder({}); }
    // Returns an empty string when nothing has been sent, because calling back() on an empty
    // container is undefined. A lost Send then shows up as a failed comparison.
    static std::string LastSent() {
        return AnalyticsService::Recent().empty() ? "" : AnalyticsService::Recent().back();
    }
};

TEST_F(LogEventTest, SendsTheNameAloneOrWithEveryParameterItsLastValue) {
    const std::string name = "Truck";
    const std::size_t count = 3;
    // Parameters come out sorted by name, not in the order they were added: "Level" goes in before
    // "Firts time" but is written after it. Setting a name again replaces the value and may change
    // its type, as "text" followed by true gives true.
    const std::pair<LogEvent, std::string> cases[] = {
        {LogEvent::Create("Click coming soon"), R"({"name":"Click coming soon"})"},
        {LogEvent::Create("x").Param("a", 1).Param("a", 2), R"({"name":"x","params":{"a":2}})"},
        {LogEvent::Create("x").Param("a", "text").Param("a", true),
         R"({"name":"x","params":{"a":true}})"},
        {LogEvent::Create("Level completed").Param("Level", 4).Param("Firts time", false),
         R"({"name":"Level completed","params":{"Firts time":false,"Level":4}})"},
        {LogEvent::Create("Buy car").Param("Type", name).Param("Description", "Fast"),
         R"({"name":"Buy car","params":{"Description":"Fast","Type":"Truck"}})"},
        {LogEvent::Create("n").Param("f", 0.25f).Param("d", 2.5).Param("u", count),
         R"({"name":"n","params":{"d":2.5,"f":0.25,"u":3}})"},
        {LogEvent::Create("GDPRWnd").Param("GDPRWnd", std::string_view("ClickYes")),
         R"({"name":"GDPRWnd","params":{"GDPRWnd":"ClickYes"}})"},
    };
    for (const auto& [event, expected] : cases) {
        event.Send();
        EXPECT_EQ(LastSent(), expected);
    }
    // Building the table sends nothing, and each Send adds one entry, so the seven rows must leave
    // exactly seven.
    EXPECT_EQ(AnalyticsService::Recent().size(), std::size(cases));
}

TEST_F(LogEventTest, ParamChainsOnTheSameEvent) {
    LogEvent event = LogEvent::Create("Show rate");
    LogEvent& same = event.Param("Count", 1);
    // The addresses are compared because a copy would have equal contents, yet parameters chained
    // onto it would be missing from the event.
    EXPECT_EQ(&same, &event);
    EXPECT_EQ(event.Data().size(), 1u);
    // An int is kept as the 64-bit alternative of the variant; std::get throws if another one is
    // held.
    EXPECT_EQ(std::get<std::int64_t>(event.Data().at("Count")), 1);
}

TEST_F(LogEventTest, FlushEventsWritesWhatWasSentToTheDataFolder) {
    Tests::TempFolder folder;
    Engine::SetDataFolder(folder.Path());
    LogEvent::Create("clickMoreGame").Send();
    LogEvent::Create("Show rate").Param("Count", 2).Param("Result", "rate").Send();
    // Send keeps events in memory only; the file first appears with FlushEvents, one JSON object
    // per line with a newline after the last.
    EXPECT_FALSE(std::filesystem::exists(folder / AnalyticsService::FileName));
    LogEvent::FlushEvents();
    EXPECT_EQ(Tests::ReadFile(folder / AnalyticsService::FileName),
              "{\"name\":\"clickMoreGame\"}\n"
              "{\"name\":\"Show rate\",\"params\":{\"Count\":2,\"Result\":\"rate\"}}\n");
}

}  // namespace
}  // namespace Analytics
