/*
 * Captures log lines while the filter stands at Exception, to show that a warning is dropped while
 * an error still gets through.
 */
#include "engine/diag/log.hpp"

#include <gtest/gtest.h>

namespace Engine::Log {
namespace {

TEST(Log, FilterDropsLinesBelowItsLevelButNeverAnError) {
    Capture capture;
    Level before = Filter();
    SetFilter(Level::Exception);
    Warning("dropped warning");
    Error("kept error");
    Exception("kept exception");
    // Restored before the checks, so later tests find the earlier level.
    SetFilter(before);
    EXPECT_FALSE(capture.Contains("dropped warning"));
    EXPECT_TRUE(capture.Contains("[error] kept error"));
    EXPECT_TRUE(capture.Contains("[exception] kept exception"));
}

}  // namespace
}  // namespace Engine::Log
