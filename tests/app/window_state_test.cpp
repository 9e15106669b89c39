// The window's size and full-screen state are kept in the data folder from one launch to the
// next; a broken or absurd file is logged and the game opens at its default size.
#include "engine/app/window_state.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/app/runner.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/video_system.hpp"
#include "support/temp_folder.hpp"

namespace Engine {
namespace {

TEST(WindowState, IsRememberedAndABrokenFileIsForgotten) {
    Tests::TempFolder folder;
    EXPECT_FALSE(LoadWindowState(folder.Path())) << "a first launch";
    ASSERT_TRUE(SaveWindowState(folder.Path(), {1600, 900, true}));
    auto back = LoadWindowState(folder.Path());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 1600);
    EXPECT_EQ(back->height, 900);
    EXPECT_TRUE(back->fullscreen);

    for (const char* text : {"{", "[]", R"({"width": 1600, "height": 900})",
                             R"({"width": 10, "height": 900, "fullscreen": false})",
                             R"({"width": 1600, "height": 99999999, "fullscreen": false})",
                             R"({"width": "1600", "height": 900, "fullscreen": false})"}) {
        SCOPED_TRACE(text);
        std::ofstream(folder / "window.json") << text;
        Log::Capture log;
        EXPECT_FALSE(LoadWindowState(folder.Path()));
        EXPECT_TRUE(log.Contains("default size"));
    }
}

// A windowed run opens at the remembered size and leaves the state it ended in; --size wins.
TEST(WindowState, AWindowOpensAtItsRememberedSizeAndLeavesItsState) {
    Tests::TempFolder folder;
    ASSERT_TRUE(SaveWindowState(folder.Path(), {800, 600, false}));
    RunOptions options;
    options.scene = "Main";
    options.frames = 3;
    options.dataDir = folder.Path();
    {
        Runner runner(options);
        ASSERT_TRUE(runner.Start()) << runner.Error();
        if (!runner.Video().HasWindow()) GTEST_SKIP() << "this video driver opens no window";
        EXPECT_EQ(runner.Video().WindowedSize(), Vec2(800, 600));
        runner.Video().SetFullscreen(true);
        runner.Frame();
    }
    auto left = LoadWindowState(folder.Path());
    ASSERT_TRUE(left);
    EXPECT_EQ(left->width, 800) << "the windowed size, not the screen's";
    EXPECT_TRUE(left->fullscreen);

    options.width = 1024;
    options.height = 640;
    options.sizeGiven = true;
    Runner runner(options);
    ASSERT_TRUE(runner.Start()) << runner.Error();
    EXPECT_EQ(runner.Video().WindowedSize(), Vec2(1024, 640));
}

}  // namespace
}  // namespace Engine
