/*
 * Writes the picture's path and its MIME type to the log; the file itself is neither opened nor
 * checked.
 */
#include "platform/media_scanner.hpp"

#include <string>

#include "engine/diag/log.hpp"

namespace Platform {

void MediaScanner::ScanFile(const std::filesystem::path& path, std::string_view mimeType) {
    Engine::Log::Info("media scanner: nothing to announce on the desktop for " + path.string() +
                      " (" + std::string(mimeType) + ")");
}

}  // namespace Platform
