// The stored progress record as the executable leaves it, read back through --dump-prefs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/data/fields.hpp"
#include "support/run_game.hpp"
#include "support/temp_folder.hpp"

namespace {

class ProgressRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(NR_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    }
    void Launch() {
        auto [status, output] =
            Tests::RunGame("--headless --frames 2 --content-dir " + content.string() +
                           " --data-dir " + data.string() + " 2>/dev/null");
        ASSERT_EQ(status, 0) << output;
    }
    // The JSON text stored under "Game".
    std::string StoredRecord() {
        auto [status, output] = Tests::RunGame("--dump-prefs --data-dir " + data.string());
        EXPECT_EQ(status, 0);
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            auto j = Engine::Json::parse(line);
            if (j["key"] == "Game") return j["value"].get<std::string>();
        }
        return "";
    }
    Engine::Json Config() {
        return Engine::Json::parse(std::ifstream(content / "config/Game.json"));
    }

    Tests::TempFolder folder;
    std::filesystem::path content = folder / "content";
    std::filesystem::path data = folder / "data";
};

// Member names and their order, recursively: {"Levels":[{"ShowFullCompleted":..}]} -> a text.
std::string Shape(const Engine::Json& j) {
    if (j.is_object()) {
        std::string s = "{";
        for (auto it = j.begin(); it != j.end(); ++it)
            s += it.key() + ":" + Shape(it.value()) + ",";
        return s + "}";
    }
    if (j.is_array()) return j.empty() ? "[]" : "[" + Shape(j[0]) + "]";
    if (j.is_boolean()) return "bool";
    if (j.is_number_integer()) return "int";
    return "?";
}

TEST_F(ProgressRecordTest, FirstSecondAndUpdatedLaunchesStoreTheRecordInItsExactForm) {
    const std::string shape =
        "{Levels:[{ShowFullCompleted:bool,Completed:bool,CollectedStars:[],CountStars:int,}],"
        "Cars:[{Type:int,IsPurchased:bool,}],Blocks:[{Type:int,IsPurchased:bool,}],Nuts:int,Car:"
        "int,}";
    Launch();
    std::string first = StoredRecord();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.find_first_of(" \n\t"), std::string::npos) << "no white space";
    Engine::Json record = Engine::Json::parse(first);
    EXPECT_EQ(Shape(record), shape);
    Engine::Json config = Config();
    EXPECT_EQ(record["Levels"].size(), config["_levels"].size());
    EXPECT_EQ(record["Cars"].size(), config["_cars"].size());
    EXPECT_EQ(record["Blocks"].size(), config["_blocks"].size());
    EXPECT_EQ(record["Nuts"], 0);
    EXPECT_EQ(record["Car"], 0);

    Launch();
    EXPECT_EQ(StoredRecord(), first) << "a second launch keeps the record as it was";

    // An update adds a level, a car and a block kind.
    config["_levels"].push_back(config["_levels"][0]);
    config["_cars"].push_back({{"_type", 7}, {"_speed", 500.0}, {"_cost", 0}});
    config["_blocks"].push_back({{"_type", 16}, {"_cost", 10}, {"_bonus", 0}});
    std::ofstream(content / "config/Game.json") << config.dump(2);
    Launch();
    Engine::Json updated = Engine::Json::parse(StoredRecord());
    EXPECT_EQ(Shape(updated), shape);
    ASSERT_EQ(updated["Levels"].size(), record["Levels"].size() + 1);
    ASSERT_EQ(updated["Cars"].size(), record["Cars"].size() + 1);
    ASSERT_EQ(updated["Blocks"].size(), record["Blocks"].size() + 1);
    EXPECT_EQ(updated["Cars"].back(), (Engine::Json{{"Type", 7}, {"IsPurchased", true}}));
    EXPECT_EQ(updated["Blocks"].back(), (Engine::Json{{"Type", 16}, {"IsPurchased", false}}));
    for (std::size_t i = 0; i < record["Cars"].size(); ++i)
        EXPECT_EQ(updated["Cars"][i], record["Cars"][i]);
}

}  // namespace
