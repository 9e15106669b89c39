/*
 * Registers a start-up hook that sets the engine log's filter; earlier lines are unaffected.
 */
#include "core/utils/logger.hpp"

#include "engine/app/startup.hpp"

namespace Pelluca::DebugTools {

void Logger::Ini() {
    Engine::Log::SetFilter(Engine::Log::Level::Exception);
}

}  // namespace Pelluca::DebugTools

NR_STARTUP(AfterFirstScene, "Logger.Ini", [] { Pelluca::DebugTools::Logger::Ini(); });
