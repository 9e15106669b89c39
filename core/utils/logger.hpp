// The debug logger: quiets the engine log after start-up, and plain lines that exist only in
// builds with the switch LOGGER (cmake -DNR_LOGGER=ON). Call through NR_LOGF so that in the
// normal build no call, and no evaluation of its arguments, remains:
//     NR_LOGF("car {0} at {1}", name, x);
#pragma once

#include <string_view>

#include "core/utils/string_ext.hpp"
#include "engine/diag/log.hpp"

namespace Pelluca::DebugTools {

class Logger {
public:
    // Start-up initialiser after the first scene ("Logger.Ini"): from then on the engine log
    // keeps exceptions (and errors, which pass every filter); warnings and plain lines of every
    // subsystem are dropped.
    static void Ini();

    // Format(format, args) as a plain (Info) line.
    template <class First, class... Rest>
    static void LogF(std::string_view format, const First& first, const Rest&... rest) {
        Engine::Log::Info(Core::StringExt::Format(format, first, rest...));
    }
    static void LogF(std::string_view text) { Engine::Log::Info(text); }
};

}  // namespace Pelluca::DebugTools

// Without LOGGER the arguments are still checked by the compiler, inside sizeof, where they
// are never evaluated; the statement compiles to nothing.
#ifdef LOGGER
#define NR_LOGF(...) ::Pelluca::DebugTools::Logger::LogF(__VA_ARGS__)
#else
#define NR_LOGF(...) \
    static_cast<void>(sizeof((::Pelluca::DebugTools::Logger::LogF(__VA_ARGS__), 0)))
#endif
