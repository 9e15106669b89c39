/*
 * Takes the region from the locale environment variables, where the first one that is not empty
 * decides alone.
 */
#include "platform/device_region.hpp"

#include <cctype>
#include <cstdlib>

namespace Platform {

std::string DeviceRegion() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text(value);
        auto underscore = text.find('_');
        // No later variable is tried then: LC_ALL=C gives "" even when LANG=de_DE.UTF-8.
        if (underscore == std::string::npos) return "";
        std::string region;
        for (std::size_t i = underscore + 1;
             i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); ++i)
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        return region;
    }
    return "";
}

}  // namespace Platform
