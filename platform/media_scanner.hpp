// Tells the device's gallery about a new picture. The desktop's file managers and viewers watch
// their folders themselves, so there is nothing to announce here: the call is logged.
#pragma once

#include <filesystem>
#include <string_view>

namespace Platform {

class MediaScanner {
public:
    static void ScanFile(const std::filesystem::path& path, std::string_view mimeType);
};

}  // namespace Platform
