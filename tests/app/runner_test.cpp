// The runner as tests and the executable use it: options, start-up, scripted input, exit codes.
#include "engine/app/runner.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "engine/app/startup.hpp"
#include "engine/content_fixture.hpp"
#include "engine/diag/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "support/run_game.hpp"

namespace Engine {
namespace {

// Writes down the pointer and key state it sees every frame.
struct InputProbe : Component {
    // Static, so the lines outlive the runner and its world and a test can read them after Run()
    // returns. For the same reason they carry over from run to run, and whoever starts another run
    // has to clear them first.
    static inline std::vector<std::string> seen;
    void OnUpdate() override {
        const Input& in = GetWorld().GetSystem<InputSystem>()->State();
        auto frame = GetWorld().GetTime().FrameCount;
        // A press is written with its coordinates cut to whole pixels, a release in full as six
        // decimals, so the same spot reads "500,250" going down and "500.000000,250.000000" coming
        // up. The release is what shows a drift of a fraction of a pixel.
        if (in.PointerPressed())
            seen.push_back(std::to_string(frame) + " down " +
                           std::to_string(int(in.PointerPosition().x)) + "," +
                           std::to_string(int(in.PointerPosition().y)));
        if (in.PointerReleased())
            seen.push_back(std::to_string(frame) + " up at " +
                           std::to_string(in.PointerPosition().x) + "," +
                           std::to_string(in.PointerPosition().y));
        // Right is the one key written down. Other keys, and the release of this one, leave no
        // line.
        if (in.KeyPressed(Key::Right)) seen.push_back(std::to_string(frame) + " right");
        // Moves between the start and the end of a touch are left out, so a touch gives two lines
        // however long it lasts.
        for (const Touch& t : in.Touches())
            if (t.phase == Touch::Phase::Began || t.phase == Touch::Phase::Ended)
                seen.push_back(std::to_string(frame) + " touch " + std::to_string(t.id) + " at " +
                               std::to_string(t.position.x) + "," + std::to_string(t.position.y));
    }
};
NR_COMPONENT(InputProbe);

// Each test gets a small content folder with one probe scene and options for a headless run on it.
// A test then changes the options it cares about and builds its own Runner from them.
class RunnerTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // The list is static and may still hold the lines of an earlier test in this process.
        InputProbe::seen.clear();
        Write("scenes/Probe.json", R"({"name": "Probe", "components": [{"type": "InputProbe"}]})");
        // The game's own start-up needs its configuration and texts, even for these
        // engine-level runs.
        Write("config/Game.json", "{}");
        Write("config/BlocksRes.json", "{}");
        Write("localization/en.json", "{}");
        options.headless = true;
        options.contentDir = Root();
        // Only named here, not created: making the folder is part of what the runs are tested for.
        options.dataDir = Root() / "data";
        options.scene = "Probe";
    }
    void TearDown() override { ContentFixture::TearDown(); }
    // Returns the path in the form the script option takes. Each call overwrites the same
    // script.json, so a test has one script at a time.
    std::string WriteScript(const std::string& text) {
        Write("script.json", text);
        return (Root() / "script.json").string();
    }
    RunOptions options;
};

TEST_F(RunnerTest, ReplaysScriptedEventsAtTheirFramesScaledToTheScreen) {
    // An upper limit that is not reached, as the script quits at frame 80. Were quit ignored,
    // FrameNumber() would give 100.
    options.frames = 100;
    options.width = 960;  // half the reference screen
    options.height = 540;
    // A tap is a press in its own frame and a release in the next, here 3 and 4. The time of 1.0 s
    // falls in frame 61, because sixty frames of 1/60 s come before it. The point (1000, 500) is
    // halved to (500, 250) with the screen.
    options.script = WriteScript(R"({"events": [
        {"frame": 3, "type": "tap", "x": 1000, "y": 500},
        {"time": 1.0, "type": "key_down", "key": "Right"},
        {"frame": 80, "type": "quit"}]})");
    Runner runner(options);
    EXPECT_EQ(runner.Run(), ExitOk);
    EXPECT_EQ(runner.FrameNumber(), 80) << "quit ends the run";
    EXPECT_EQ(
        InputProbe::seen,
        (std::vector<std::string>{"3 down 500,250", "4 up at 500.000000,250.000000", "61 right"}));
    // Headless time advances by a fixed step and not by the clock on the wall, so 80 frames give
    // 1.3333 s however fast the machine runs them.
    EXPECT_NEAR(runner.GetWorld().GetTime().RealTime, 80.0 / 60, 1e-9)
        << "exactly 1/60 s per frame";
    EXPECT_TRUE(std::filesystem::exists(options.dataDir / "nutty-roads.log")) << "data folder made";
}

TEST_F(RunnerTest, WorldPointsOfAScriptFollowTheCameraFramingOnEveryScreenShape) {
    // The camera frames the box from (-4, -1) to (4, 1): on a screen twice as wide as tall it
    // fills the width, on a square one the height is left over above and below.
    Write("scenes/Probe.json", R"({"name": "Probe", "children": [
        {"name": "Camera", "components": [{"type": "Camera", "fields": {
            "_fitArea": {"min": [-4, -1], "max": [4, 1]}}}]},
        {"name": "Probe", "components": [{"type": "InputProbe"}]}]})");
    options.frames = 10;
    options.script = WriteScript(R"({"events": [
        {"frame": 3, "type": "tap", "x": 2, "y": 0.5, "world": true},
        {"frame": 6, "type": "drag", "x": -4, "y": 0, "to_x": 0, "to_y": 0, "frames": 1,
         "world": true}]})");
    // At 800x400 the 8 units of width take 100 pixels each, so (2, 0.5) is 200 right of and 50
    // above the centre (400, 200): 600,150. At 400x400 a unit is 50 pixels and the same point is
    // 300,175. World y points up, screen y down. The drag with "frames" 1 goes down in frame 6 and
    // is released in frame 8.
    const std::tuple<int, int, std::vector<std::string>> cases[] = {
        {800,
         400,
         {"3 down 600,150", "4 up at 600.000000,150.000000", "6 down 0,200",
          "8 up at 400.000000,200.000000"}},
        {400,
         400,
         {"3 down 300,175", "4 up at 300.000000,175.000000", "6 down 0,200",
          "8 up at 200.000000,200.000000"}},
    };
    for (const auto& [width, height, seen] : cases) {
        // Without this the second screen's lines would be appended to those of the first.
        InputProbe::seen.clear();
        options.width = width;
        options.height = height;
        Runner runner(options);
        EXPECT_EQ(runner.Run(), ExitOk);
        EXPECT_EQ(InputProbe::seen, seen) << width << "x" << height;
    }
}

// A run recorded at a screen of another shape than the reference is replayed as it was played:
// pointer, key and touch events at their frames, positions back on the same pixels.
TEST_F(RunnerTest, ARecordedRunReplaysTheSameInput) {
    options.frames = 50;
    options.width = 960;
    options.height = 600;
    // The odd 333.3 makes the drag end between two pixels, so positions rounded in the recording
    // would show in the release line.
    options.script = WriteScript(R"({"events": [
        {"frame": 3, "type": "drag", "x": 1000, "y": 500, "to_x": 1300, "to_y": 333.3, "frames": 7},
        {"frame": 20, "type": "key_down", "key": "Right"},
        {"frame": 22, "type": "key_up", "key": "Right"},
        {"frame": 30, "type": "touch_down", "id": 4, "x": 10, "y": 1070},
        {"frame": 31, "type": "touch_up", "id": 4, "x": 10, "y": 1070}]})");
    options.record = (Root() / "recorded.json").string();
    {
        // The inner scope ends this runner before the replay builds its own.
        Runner runner(options);
        EXPECT_EQ(runner.Run(), ExitOk);
    }
    // A copy, since the list is cleared before the replay and filled again by it.
    const std::vector<std::string> played = InputProbe::seen;
    // Guards the comparison further down: two empty lists would be equal too. The key's release is
    // not among the five, as the probe does not write it.
    ASSERT_GE(played.size(), 5u) << "drag down and up, the key, the touch down and up";

    InputScript recorded;
    std::string error;
    ASSERT_TRUE(recorded.Load(options.record, &error)) << error;
    // The touch_up is the last event of the script. The recording ends with it and not with the
    // 50th frame of the run.
    EXPECT_EQ(recorded.LastFrame(), 31);
    InputProbe::seen.clear();
    // This has to come before the next line, which gives options.record a new path. The other way
    // round the replay would be pointed at again.json, which it has yet to write.
    options.script = options.record;
    options.record = (Root() / "again.json").string();
    {
        Runner runner(options);
        EXPECT_EQ(runner.Run(), ExitOk);
    }
    EXPECT_EQ(InputProbe::seen, played);
    // Both files are read whole and compared as text, so the order of events and the way numbers
    // are written must match as well.
    std::ifstream a(Root() / "recorded.json"), b(Root() / "again.json");
    std::string first((std::istreambuf_iterator<char>(a)), {}),
        second((std::istreambuf_iterator<char>(b)), {});
    EXPECT_EQ(second, first) << "a replay records what it replayed";
}

// A place given in the world lands where the camera shows it at that moment, at any screen size;
// with no camera in the scene there is nowhere to put it and the event is dropped.
TEST_F(RunnerTest, ScriptedPlacesInTheWorldGoThroughTheCamera) {
    // The orthographic size is half the visible height: 4 makes 8 units on 800 pixels. The camera
    // at (2, 1) is the centre 400,400, so (3, -1) lies 100 pixels right and 200 down, at 500,600.
    Write("scenes/Probe.json", R"({"name": "Probe", "components": [{"type": "InputProbe"}],
        "children": [{"name": "Camera", "position": [2, 1],
                      "components": [{"type": "Camera", "fields": {"_orthographicSize": 4}}]}]})");
    Write("scenes/Blind.json", R"({"name": "Blind", "components": [{"type": "InputProbe"}]})");
    options.frames = 10;
    options.width = 800;  // 100 pixels a metre
    options.height = 800;
    // The second tap is given in reference screen coordinates, whose centre lands on 400,400. It
    // needs no camera, so it arrives in both scenes and shows that dropping the first leaves later
    // events alone.
    options.script = WriteScript(R"({"events": [
        {"frame": 3, "type": "tap", "x": 3, "y": -1, "world": true},
        {"frame": 6, "type": "tap", "x": 960, "y": 540}]})");
    // Declared as std::string so that the == below compares the text; on const char* it would
    // compare addresses.
    for (const std::string scene : {"Probe", "Blind"}) {
        InputProbe::seen.clear();
        options.scene = scene;
        Runner runner(options);
        EXPECT_EQ(runner.Run(), ExitOk);
        if (scene == "Probe")
            EXPECT_EQ(InputProbe::seen, (std::vector<std::string>{
                                            "3 down 500,600", "4 up at 500.000000,600.000000",
                                            "6 down 400,400", "7 up at 400.000000,400.000000"}));
        else
            EXPECT_EQ(InputProbe::seen, (std::vector<std::string>{
                                            "6 down 400,400", "7 up at 400.000000,400.000000"}));
    }
}

// The frames themselves run without trouble here; the failed write alone turns the result into
// ExitFailure. A script that cannot be read gives ExitBadInput instead.
TEST_F(RunnerTest, ARecordingThatCannotBeWrittenFailsTheRun) {
    options.frames = 2;
    options.record = (Root() / "no-such-folder" / "run.json").string();
    Runner runner(options);
    EXPECT_EQ(runner.Run(), ExitFailure);
}

TEST_F(RunnerTest, MalformedScriptsAreRefusedWithThePlaceAndTheFault) {
    // Each text is paired with a piece of the message it must cause, mostly the path to the faulty
    // field, with events counted from 0. An event with neither frame nor time is reported at its
    // time. 1e90 is a valid JSON number but too large for a float. "[1, 2" has five characters, so
    // column 6 is the place just after its end.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"events": [{"frame": 1, "type": "key_down", "key": "Rigth"}]})",
         "/events/0/key: unknown key 'Rigth'"},
        {R"({"events": [{"frame": 0, "type": "up", "x": 1, "y": 1}]})", "/events/0/frame"},
        {R"({"events": [{"frame": 2, "type": "jump"}]})",
         "/events/0/type: unknown event type 'jump'"},
        {R"({"events": [{"frame": 2, "type": "down", "x": "1", "y": 1}]})",
         "/events/0/x: expected a number"},
        {R"({"events": [{"type": "down", "x": 1, "y": 1}]})", "/events/0/time"},
        {R"({"events": [{"frame": 2, "type": "down", "x": 1, "y": 1e90}]})",
         "/events/0/y: is out of range"},
        {R"({"events": {}})", "/events: expected a list"},
        {R"({"events": [{"frame": 2, "type": "key_down", "key": "A", "world": true}]})",
         "/events/0/world: only pointer and touch events"},
        {R"([1, 2)", "line 1, column 6: syntax error"},
    };
    for (const auto& [text, expected] : cases) {
        options.script = WriteScript(text);
        Runner runner(options);
        // Start() alone is called: a bad script is refused before the first frame.
        EXPECT_FALSE(runner.Start()) << text;
        EXPECT_EQ(runner.ExitCode(), ExitBadInput);
        EXPECT_NE(runner.Error().find("script.json"), std::string::npos) << runner.Error();
        EXPECT_NE(runner.Error().find(expected), std::string::npos) << runner.Error();
    }
}

TEST_F(RunnerTest, OptionsAreCheckedBeforeAnythingRuns) {
    // "12x" must be refused and not read as 12, and --screenshot is refused because --frames is
    // not given with it.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--frames"}, "needs a value"},
        {{"--size", "100"}, "--size"},
        {{"--screenshot", "a.png"}, "needs --frames"},
        {{"--fly"}, "unknown option --fly"},
    };
    for (const auto& [args, expected] : cases) {
        // Fresh for each case, so nothing parsed from one list of arguments can reach the next.
        RunOptions parsed;
        std::string error;
        EXPECT_FALSE(ParseRunOptions(args, parsed, error)) << expected;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    RunOptions parsed;
    std::string error;
    ASSERT_TRUE(ParseRunOptions(
        {"--headless", "--frames", "5", "--size", "800x600", "--scene", "Map"}, parsed, error));
    EXPECT_TRUE(parsed.headless);
    EXPECT_EQ(parsed.frames, 5);
    EXPECT_EQ(parsed.width, 800);
    EXPECT_EQ(parsed.scene, "Map");
}

TEST_F(RunnerTest, StartsWithoutADataFolderItCannotMake) {
    Write("file", "x");
    // A regular file as the parent makes creation fail whatever rights the user has, which a
    // write-protected folder would not do for root.
    options.dataDir = Root() / "file" / "data";  // under a regular file: cannot exist
    options.frames = 3;
    Runner runner(options);
    // A missing data folder does not stop the run or change its exit code, unlike a recording that
    // cannot be written.
    EXPECT_EQ(runner.Run(), ExitOk);
    EXPECT_EQ(runner.FrameNumber(), 3);
}

TEST_F(RunnerTest, DumpPrefsPrintsEveryStoredKeyAsAJsonLineAndRunsNothing) {
    std::filesystem::path data = Root() / "data";
    ASSERT_TRUE(Prefs::Open(data));
    Prefs::SetString("Game", R"({"Nuts":3})");
    Prefs::SetInt("Rate", -2);
    // The values have to be on disk before the game starts, because it is another process and sees
    // nothing of the Prefs held in this one.
    ASSERT_TRUE(Prefs::Save());
    Prefs::Close();
    // The scene does not exist: nothing but the dump may run.
    auto [status, output] = Tests::RunGame("--headless --dump-prefs --scene Missing --data-dir " +
                                           data.string() + " 2>/dev/null");
    EXPECT_EQ(status, 0);
    // Compared exactly, which works because stderr is discarded and only the dump is left. "Game"
    // holds JSON as a plain string, so its quotes come out escaped, while the integer -2 is
    // printed bare.
    EXPECT_EQ(
        output,
        "{\"key\":\"Game\",\"value\":\"{\\\"Nuts\\\":3}\"}\n{\"key\":\"Rate\",\"value\":-2}\n");
}

// The executable itself: a broken scene file stops it with status 2 and a message naming it.
TEST_F(RunnerTest, ExecutableExitsWithStatusTwoOnABrokenScene) {
    Write("scenes/Broken.json", R"({"components": [{"type": "NoSuchThing"}]})");
    auto [status, output] =
        Tests::RunGame("--headless --frames 2 --scene Broken --content-dir " + Root().string() +
                       " --data-dir " + (Root() / "data").string() + " 2>&1");
    // The number is written out because this is the status the shell sees. The message goes
    // through 2>&1 into the same output, and names the scene relative to the content folder.
    EXPECT_EQ(status, 2);
    EXPECT_NE(
        output.find("scenes/Broken.json: /components/0/type: unknown component 'NoSuchThing'"),
        std::string::npos)
        << output;
}

// Outside --headless the game is for a person to see: with no display it stops at once and
// says why, instead of playing on with nobody watching, even where SDL would fall back on a
// driver whose windows nobody sees. A driver asked for by name is taken as asked.
TEST_F(RunnerTest, ExecutableRefusesToStartWithoutADisplay) {
    // The environment strings are in the form the env command takes: -u removes a variable,
    // NAME=value sets one. Both display variables are removed in all three cases, so the result
    // does not depend on the desktop the tests run on.
    const struct {
        const char* name;
        const char* environment;
        bool refused;
    } cases[] = {
        {"nothing said", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", true},
        {"only real displays", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11,wayland", true},
        {"the dummy driver asked for", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A steady clock, so a change of the system time during the run cannot upset the limit
        // checked at the end.
        const auto start = std::chrono::steady_clock::now();
        auto [status, output] =
            Tests::RunGame("--frames 600 --scene Probe --content-dir " + Root().string() +
                               " --data-dir " + (Root() / "data").string() + " 2>&1 </dev/null",
                           c.environment);
        // InputProbe is registered in the test binary only, so the game fails on Probe.json. That
        // message proves it got past the display check, and the exit status is not looked at
        // because it would not tell the two failures apart.
        if (!c.refused) {  // it goes on to the scene (whose test component the game lacks)
            EXPECT_EQ(output.find("no display"), std::string::npos) << output;
            EXPECT_NE(output.find("Probe.json"), std::string::npos) << output;
            continue;
        }
        EXPECT_EQ(status, 2) << output;
        EXPECT_NE(output.find("no display"), std::string::npos) << output;
        EXPECT_NE(output.find("--headless"), std::string::npos) << "and says what to do instead";
        // At 60 frames a second 600 frames take about 10 seconds, so a limit of 5 separates an
        // immediate refusal from a run played to its end.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
            << "at once, not after its 600 frames";
    }
}

}  // namespace
}  // namespace Engine
