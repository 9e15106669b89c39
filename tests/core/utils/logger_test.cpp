// The logger in the normal build: NR_LOGF leaves no call and evaluates nothing, and Ini keeps
// only exceptions in the engine log. logger_switch_test.cpp builds the other way.
#undef LOGGER
#include "core/utils/logger.hpp"

#include <gtest/gtest.h>

namespace Pelluca::DebugTools {

// Outside the unnamed namespace: the switched-off macro names it only where nothing is evaluated,
// which clang would otherwise report as a function never needed.
int evaluations = 0;
int Evaluated() {
    return ++evaluations;
}

namespace {

class LoggerTest : public testing::Test {
protected:
};

TEST_F(LoggerTest, WithoutTheSwitchNoCallRemainsAndNoArgumentIsEvaluated) {
    Engine::Log::Capture log;
    NR_LOGF("nuts {0}", Evaluated());
    NR_LOGF("plain line");
    EXPECT_EQ(evaluations, 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LoggerTest, LogFWritesPlainLinesUntilIniKeepsOnlyErrorsAndExceptions) {
    Engine::Log::Capture log;
    Engine::Log::SetQuiet(true);
    Logger::LogF("car {0} at {1}", "Mini", 2.5f);
    Logger::LogF("plain {{0}}");
    Engine::Log::Warning("Try play null sound.");
    Logger::Ini();
    Logger::LogF("dropped {0}", 1);
    Logger::LogF("dropped");
    Engine::Log::Warning("dropped warning");
    Engine::Log::Error("kept error");  // errors pass every filter
    Engine::Log::Exception("kept");
    Engine::Log::SetQuiet(false);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[info] car Mini at 2.5", "[info] plain {{0}}",
                                                     "[warning] Try play null sound.",
                                                     "[error] kept error", "[exception] kept"}));
}

}  // namespace
}  // namespace Pelluca::DebugTools
