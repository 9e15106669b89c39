// The logger in a build with the switch LOGGER: NR_LOGF is the call.
#ifndef LOGGER
#define LOGGER
#endif
#include <gtest/gtest.h>

#include "core/utils/logger.hpp"

namespace Pelluca::DebugTools {
namespace {

TEST(LoggerSwitch, WithTheSwitchNrLogfWritesPlainLines) {
    Engine::Log::Capture log;
    Engine::Log::SetQuiet(true);
    NR_LOGF("level {0} of {1}", 3, 40);
    NR_LOGF("plain line");
    Engine::Log::SetQuiet(false);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[info] level 3 of 40", "[info] plain line"}));
}

}  // namespace
}  // namespace Pelluca::DebugTools
