// The game's start-up as the runner drives it: an initialiser that reports a failure stops the
// start with status 2 and its message, the shutdown list runs when the runner goes, and the
// executable refuses to start without usable texts.
#include "engine/app/startup.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "core/utils/log_event.hpp"
#include "engine/app/app_info.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/content_fixture.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/world.hpp"
#include "platform/analytics_service.hpp"
#include "platform/localization.hpp"
#include "support/isolation.hpp"
#include "support/run_game.hpp"
#include "support/temp_folder.hpp"

namespace Engine {
namespace {

// Standard error too: these tests read the game's messages.
std::pair<int, std::string> RunGameWithErrors(const std::string& args) {
    return Tests::RunGame(args + " 2>&1");
}

// Initialisers of this test program, told per test what to report.
struct Probe {
    // The initialisers take no arguments, so tests reach them through these statics. An empty text
    // means "report nothing"; any other text is passed to Startup::Fail.
    static inline std::string failBefore, failAfter, failAfterToo;
    // Names of the probes that ran, in order. Each one is added before its probe may fail, so a
    // failing probe is listed too.
    static inline std::vector<std::string> ran;
};
// Every test of this program runs these, so each starts with probes that report nothing.
const Tests::ResetBeforeEachTest resetProbes([] {
    Probe::failBefore.clear();
    Probe::failAfter.clear();
    Probe::failAfterToo.clear();
    Probe::ran.clear();
});
NR_STARTUP(BeforeFirstScene, "Probe.FailBefore", [] {
    Probe::ran.push_back("fail before");
    if (!Probe::failBefore.empty()) Startup::Fail(Probe::failBefore);
});
// Reports nothing itself: its entry shows that the phase went on after Probe.FailBefore failed.
NR_STARTUP(BeforeFirstScene, "Probe.AlsoBefore", [] { Probe::ran.push_back("also before"); });
NR_STARTUP(AfterFirstScene, "Probe.FailAfter", [] {
    Probe::ran.push_back("fail after");
    if (Probe::failAfter.empty()) return;
    // As when Logger.Ini runs earlier in the phase: the line Fail writes itself is dropped.
    Log::SetFilter(Log::Level::Exception);
    Startup::Fail(Probe::failAfter);
});
// Leaves no entry in `ran`, so "fail after" stays the last one until the shutdown list runs; the
// shutdown test relies on that.
NR_STARTUP(AfterFirstScene, "Probe.FailAfterToo", [] {
    if (!Probe::failAfterToo.empty()) Startup::Fail(Probe::failAfterToo);
});
NR_STARTUP(Shutdown, "Probe.Shutdown", [] {
    // The data folder is still there for what is written at the end.
    Probe::ran.push_back("shutdown in " + DataFolder().filename().string());
});

class StartupTest : public ContentFixture {
protected:
    // A small content folder with one scene, two empty configs and English texts. Tests that need
    // a broken start spoil one piece of it or set a probe.
    void SetUp() override {
        ContentFixture::SetUp();
        Write("scenes/Main.json", R"({"name": "Main"})");
        Write("config/Game.json", "{}");
        Write("config/BlocksRes.json", "{}");
        Write("localization/en.json", R"({"Play": "Play"})");
        options.headless = true;
        options.contentDir = Root();
        options.dataDir = Root() / "data";
        options.frames = 2;
    }
    void TearDown() override { ContentFixture::TearDown(); }
    // Serves the runners made inside this program; the test that launches the executable has to
    // pass the same settings as arguments.
    RunOptions options;
};

TEST_F(StartupTest, AFailureBeforeTheFirstSceneStopsWithStatusTwoAfterThePhaseEnds) {
    Probe::failBefore = "config/Game.json: missing";
    Runner runner(options);
    EXPECT_FALSE(runner.Start());
    EXPECT_EQ(runner.ExitCode(), ExitBadInput);
    EXPECT_EQ(runner.Error(), "config/Game.json: missing");
    // The exact list matters: "fail after" would mean that the next phase ran. The shutdown entry
    // is absent because the runner is still alive here.
    EXPECT_EQ(Probe::ran, (std::vector<std::string>{"fail before", "also before"}))
        << "the phase finishes; the first scene and the next phase do not run";
    EXPECT_EQ(runner.GetWorld().Find("Main"), nullptr);
}

TEST_F(StartupTest, AFailureAfterTheFirstSceneIsLoggedThoughTheGameQuietedTheLog) {
    Probe::failBefore = "first";
    Probe::failAfter = "levels/3.json: broken";
    {
        // Both phases are set to fail here, and only the first may be reported. The inner block
        // destroys this runner before `ran` is cleared, so its shutdown entry does not leak into
        // the second half.
        Runner runner(options);
        EXPECT_FALSE(runner.Start());
        EXPECT_EQ(runner.Error(), "first") << "the first phase's failure stops it";
    }
    Probe::failBefore.clear();
    Probe::ran.clear();
    // Capturing starts after the first runner has gone, so the count below covers the second start
    // only.
    Log::Capture log;
    Log::SetQuiet(true);
    Runner runner(options);
    EXPECT_FALSE(runner.Start());
    // The quiet switch is global, so it is turned off again before the checks.
    Log::SetQuiet(false);
    EXPECT_EQ(runner.ExitCode(), ExitBadInput);
    EXPECT_EQ(runner.Error(), "levels/3.json: broken");
    EXPECT_EQ(Log::Filter(), Log::Level::Exception) << "the log stays quiet afterwards";
    // The probe raised the filter before calling Fail, which drops Fail's own line. The single
    // copy therefore comes from the runner, and the check above shows that the filter is still
    // raised after it.
    EXPECT_EQ(log.Count("[error] levels/3.json: broken"), 1) << "the runner still says why";
}

TEST_F(StartupTest, TheFirstFailureOfAPhaseIsTheMessage) {
    Probe::failAfter = "first";
    Probe::failAfterToo = "second";
    Runner runner(options);
    EXPECT_FALSE(runner.Start());
    // Both probes of the phase report a failure; the later "second" must not replace the message
    // already kept.
    EXPECT_EQ(runner.Error(), "first");
}

TEST_F(StartupTest, StoppingTheRunnerRunsTheShutdownListAndWritesTheAnalytics) {
    {
        // The shutdown list runs when the runner is destroyed, not when Run returns, so the inner
        // block marks the moment between the two groups of checks.
        Runner runner(options);
        EXPECT_EQ(runner.Run(), ExitOk);
        Analytics::LogEvent::Create("Click coming soon").Send();
        // The event has been sent but is not on disk yet; the file appears only once the runner
        // has gone.
        EXPECT_FALSE(std::filesystem::exists(options.dataDir / "analytics.jsonl"));
        EXPECT_EQ(Probe::ran.back(), "fail after");
    }
    EXPECT_EQ(Probe::ran.back(), "shutdown in data");
    EXPECT_EQ(Tests::ReadFile(options.dataDir / "analytics.jsonl"),
              "{\"name\":\"Click coming soon\"}\n");
    EXPECT_TRUE(DataFolder().empty()) << "the runner's folder goes with it";
}

TEST_F(StartupTest, TheExecutableRefusesToStartWithoutUsableTextsNamingTheFile) {
    struct Case {
        const char* file;
        const char* text;  // nullptr: removed
        const char* lang;
        int status;
        const char* message;
    };
    // The rows run in order in one content folder. The second runs before any ru.json exists, and
    // each later row writes its own. The last asks for "de", which has no file, and the game still
    // starts, in English.
    const Case cases[] = {
        {"localization/en.json", nullptr, "en", 2, "localization/en.json: missing"},
        {"localization/en.json", "[]", "ru", 2, "localization/en.json: expected an object"},
        {"localization/ru.json", "{\"Play\": ", "ru", 2, "localization/ru.json: not valid JSON"},
        {"localization/ru.json", "{\"Play\": [1]}", "ru", 2,
         "localization/ru.json: /Play: expected a text"},
        {"localization/ru.json", "{\"Play\": \"Играть\"}", "ru", 0, "texts in 'ru' (--lang)"},
        {"localization/ru.json", "{\"Play\": 1}", "de", 0, "showing English"},
    };
    for (const Case& c : cases) {
        // Put back for each row, since the first removes the English texts and the second spoils
        // them.
        Write("localization/en.json", R"({"Play": "Play"})");
        if (c.text)
            Write(c.file, c.text);
        else
            std::filesystem::remove(Root() / c.file);
        // A separate process, because the exit status and the printed message are what is checked.
        auto [status, output] = RunGameWithErrors(
            "--headless --frames 2 --lang " + std::string(c.lang) + " --content-dir " +
            Root().string() + " --data-dir " + (Root() / "data").string());
        // Streaming a null char pointer is undefined, so the row that removes its file prints "-"
        // instead.
        EXPECT_EQ(status, c.status) << c.file << " " << (c.text ? c.text : "-") << "\n" << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace Engine
