/*
 * The version is fixed at compile time, while the data folder is one process-wide path that stays
 * empty until SetDataFolder replaces it.
 */
#include "engine/app/app_info.hpp"

#ifndef NR_VERSION
#error "NR_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace Engine {
namespace {
std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

std::string_view AppVersion() {
    return NR_VERSION;
}

const std::filesystem::path& DataFolder() {
    return Folder();
}

void SetDataFolder(std::filesystem::path folder) {
    Folder() = std::move(folder);
}

}  // namespace Engine
