// Broken content as a player's copy of the game could hold it, run through the executable:
// content read before the first frame stops the start with one message naming the file, the
// place and the fault, and status 2; content read later is refused with a line the quietened
// log keeps, and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/data/fields.hpp"
#include "support/run_game.hpp"
#include "support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Every number in the tree set to 0.
void ZeroNumbers(Engine::Json& j) {
    // Structured means an array or an object. Iterating an object visits its values, so the keys
    // stay, and strings, booleans and nulls are left alone.
    if (j.is_number())
        j = 0;
    else if (j.is_structured())
        for (auto& item : j) ZeroNumbers(item);
}

// The text must parse, or the JSON library throws. The result keeps the shape of the file, so what
// the game objects to is a value and not the syntax.
std::string Zeroed(const std::string& text) {
    Engine::Json j = Engine::Json::parse(text);
    ZeroNumbers(j);
    return j.dump(1);
}

// Changes the first match only, so replacing "{" adds a field to the outermost object. If the
// content no longer holds the text, the test fails here instead of running the game on an
// unchanged file.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// An SVG whose <use> elements each copy the one before twice: 2^40 circles.
std::string DoublingSvg() {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"64\" height=\"64\"><defs><g id=\"u0\"><circle r=\"1\"/></g>\n";
    // Group u1 draws 2 circles, u2 draws 4, u3 draws 8, and so on to u40. The text grows by just
    // one line a step, so the file stays small and the cost appears only when the copies are
    // expanded.
    for (int i = 1; i <= 40; ++i) {
        const std::string prev = "#u" + std::to_string(i - 1);
        svg += "<g id=\"u" + std::to_string(i) + "\"><use xlink:href=\"" + prev +
               "\"/><use xlink:href=\"" + prev + "\"/></g>\n";
    }
    return svg + "</defs><use xlink:href=\"#u40\"/></svg>\n";
}

// One fault and the refusal expected for it. Status 2 means the start was stopped, 0 that the game
// ran on without the faulty piece.
struct Case {
    const char* name;
    const char* file;                                // content file changed, or a script
    std::function<std::string(std::string)> change;  // its new text from the old
    const char* args;                                // beyond --headless and the folders
    int status;
    const char* message;  // printed exactly once
};

// The search resumes one character after each match, so overlapping matches count too.
int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(ContentRefusal, EachFaultIsRefusedOnceWithTheFileThePlaceAndTheFault) {
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    const Case cases[] = {
        {"deep nesting", "scenes/Main.json", [&](std::string) { return deep; }, "", 2,
         "scenes/Main.json: line 1, column 129: nested deeper than 128 levels"},
        // A block kind's template is read when a level first asks for it (here the first
        // level's solution, which pulls a board out of the palette): that block is refused,
        // the game goes on.
        {"a number beyond a double in a block template", "blocks/board_0.json",
         [](std::string t) { return Replaced(t, "{", "{\"rotation\": 1e999,"); },
         "--scene Level --level 1 --script @content/levels/level_01.solution.json", 0,
         "blocks/board_0.json: line 1, column 14: the number 1e999 is beyond the range of "
         "numbers"},
        {"a rotation beyond a float on a star", "stars/star.json",
         [](std::string t) { return Replaced(t, "{", "{\"rotation\": 1e39,"); },
         "--scene Level --level 1", 0, "stars/star.json: /rotation: 1e+39 is beyond the range"},
        {"a rotation beyond any turn", "stars/star.json",
         [](std::string t) { return Replaced(t, "{", "{\"rotation\": 1e30,"); },
         "--scene Level --level 1", 0, "stars/star.json: /rotation: 1e+30 is out of range"},
        {"an SVG whose <use> copies double forty times", "art/ui/play.svg",
         [](std::string) { return DoublingSvg(); }, "", 0,
         "sprite art/ui/play.svg: SVG refused: <use> copies expand to more than 200000 "
         "elements"},
        {"a negative number of nuts for a star", "config/Game.json",
         [](std::string t) {
             return Replaced(t, "\"_factorNutsForStar\": 5", "\"_factorNutsForStar\": -1");
         },
         "", 2,
         "config/Game.json: /_factorNutsForStar: -1 is out of range: it must be between 0 and "
         "1000000"},
        {"a car speed beyond a float", "config/Game.json",
         [](std::string t) { return Replaced(t, "600.0", "1e308"); }, "", 2,
         "config/Game.json: /_cars/0/_speed: 1e+308 is beyond the range of numbers"},
        {"a car driving backwards", "config/Game.json",
         [](std::string t) { return Replaced(t, "600.0", "-600.0"); }, "", 2,
         "config/Game.json: /_cars/0/_speed: -600.0 is out of range: it must be between 0 and "
         "100000"},
        {"a level naming no file", "config/Game.json",
         [](std::string t) { return Replaced(t, "\"levels/level_02.json\"", "\"\""); },
         "--scene Level --level 2", 0,
         "level 2 cannot be played: the level list names no file for it"},
        {"two cars of one type", "config/Game.json",
         [](std::string t) { return Replaced(t, "\"_type\": 1,", "\"_type\": 0,"); }, "", 2,
         "config/Game.json: /_cars/1/_type: RedMini is configured twice (also at 0)"},
        {"a syntax error in a scene", "scenes/Main.json",
         [](std::string t) { return Replaced(t, "\"name\"", "\"name\" \"x\""); }, "", 2,
         "scenes/Main.json: line 2, column 11: syntax error while parsing object separator"},
        {"a syntax error in the configuration", "config/Game.json",
         [](std::string t) { return Replaced(t, "\"_factorNutsForStar\": 5,", "\"x\": 5,,"); }, "",
         2, "config/Game.json: line 2, column 10: syntax error while parsing object key"},
        {"a syntax error in a script", "script.json",
         [](std::string) { return "{\"events\": [\n  {\"frame\": 1,}\n]}"; }, "", 2,
         "script.json: line 2, column 15: syntax error while parsing object key"},
    };
    const fs::path source = NR_CONTENT_DIR;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tests::TempFolder folder;
        const fs::path content = folder / "content";
        fs::copy(source, content, fs::copy_options::recursive);
        std::string args = c.args;
        if (auto at = args.find("@content"); at != std::string::npos)
            args.replace(at, 8, content.string());
        fs::path file = content / c.file;
        if (std::string(c.file) == "script.json") {
            file = folder / "script.json";
            args += " --script " + file.string();
        }
        Tests::WriteFile(file, c.change(fs::exists(file) ? Tests::ReadFile(file) : ""));
        const auto [status, output] =
            Tests::RunGame("--headless --frames 30 --content-dir " + content.string() +
                           " --data-dir " + (folder / "data").string() + " " + args + " 2>&1");
        EXPECT_EQ(status, c.status) << output.substr(0, 4000);
        EXPECT_EQ(Occurrences(output, c.message), 1) << c.message << "\n" << output.substr(0, 4000);
    }
}

// A scene with every number zeroed: no size, no scale, a camera that sees nothing. It is
// refused at its place or drawn, but never makes a picture beyond the rasterising limits.
TEST(ContentRefusal, ASceneWithEveryNumberZeroedIsRefusedOrDrawnButNeverHuge) {
    for (const char* scene : {"Main", "Cars", "Map", "Level", "Sandbox"}) {
        SCOPED_TRACE(scene);
        Tests::TempFolder folder;
        const fs::path content = folder / "content";
        fs::copy(fs::path(NR_CONTENT_DIR), content, fs::copy_options::recursive);
        const fs::path file = content / "scenes" / (std::string(scene) + ".json");
        // Only the scene's own file is zeroed; the configuration, levels and art it uses stay as
        // they were.
        Tests::WriteFile(file, Zeroed(Tests::ReadFile(file)));
        const auto [status, output] = Tests::RunGame(
            "--headless --frames 30 --scene " + std::string(scene) + " --level 1 --content-dir " +
            content.string() + " --data-dir " + (folder / "data").string() + " 2>&1");
        // Either outcome will do. A refusal must name the scene file and go on with a path
        // starting with "/", which a syntax error, placed by line and column, would not have.
        if (status == 2) {
            EXPECT_NE(output.find("scenes/" + std::string(scene) + ".json: /"), std::string::npos)
                << output;
        } else {
            EXPECT_EQ(status, 0) << output;
        }
        // Checked for both outcomes, since even a run that ends with status 0 may have asked for
        // an oversized picture on the way.
        EXPECT_EQ(output.find("beyond the rasterising limits"), std::string::npos) << output;
    }
}

}  // namespace
