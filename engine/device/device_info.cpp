/*
 * Answers questions about the device from the build's identifier, small system files, uname and
 * sysconf. The text answers are worked out on the first call and kept in function statics, so the
 * references stay valid and later changes to the system are not seen. The memory size is asked
 * anew each time.
 */
#include "engine/device/device_info.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <string_view>

#ifndef NR_APP_ID
#define NR_APP_ID "games.nuttyroads.NuttyRoads"
#endif

namespace Engine {
namespace {

// Gives an empty string when the file cannot be read, which DeviceModel takes as its cue for the
// fallback.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

// PRETTY_NAME of os-release, its quotes taken off.
std::string DistributionName() {
    // The second file is read only when the first is missing or gives no usable name.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            constexpr std::string_view Key = "PRETTY_NAME=";
            if (line.rfind(Key, 0) != 0) continue;
            std::string value = line.substr(Key.size());
            // The size test keeps a lone quote from counting as both ends. "Debian" in quotes
            // becomes Debian; unmatched quotes stay.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            if (!value.empty()) return value;
        }
    }
    return {};
}

}  // namespace

const std::string& PackageIdentifier() {
    static const std::string id = NR_APP_ID;
    return id;
}

const std::string& PlatformName() {
    static const std::string name = "Linux";
    return name;
}

const std::string& DeviceModel() {
    static const std::string model = [] {
        std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
        return product.empty() ? std::string("Desktop") : product;
    }();
    return model;
}

const std::string& OperatingSystem() {
    static const std::string os = [] {
        std::string text = DistributionName();
        utsname names{};
        if (uname(&names) == 0) {
            const std::string kernel = std::string(names.sysname) + " " + names.release;
            // Either part may be missing: the comma is added only when both are there.
            text = text.empty() ? kernel : text + ", " + kernel;
        }
        return text.empty() ? std::string("Linux") : text;
    }();
    return os;
}

long long MemoryMegabytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    // Widened before multiplying, so the product does not overflow a 32-bit long. 4194304 pages of
    // 4096 bytes give 16384.
    return static_cast<long long>(pages) * size / (1024 * 1024);
}

}  // namespace Engine
