#include "platform/pictures_folder.hpp"

#include <cstdlib>
#include <string>

#include "engine/device/start_program.hpp"

namespace Platform {

std::optional<std::filesystem::path> PicturesFolder::Path() {
    const char* home = std::getenv("HOME");
    const std::filesystem::path homePath = home && *home ? home : "";
    if (auto out = Engine::RunProgramForOutput({"xdg-user-dir", "PICTURES"}, 4096, 1000)) {
        std::string line = out->substr(0, out->find('\n'));
        // Without a pictures folder of its own the tool answers with the home folder itself;
        // pictures do not belong loose in there.
        if (!line.empty() && line.front() == '/' &&
            std::filesystem::path(line).lexically_normal() != homePath.lexically_normal())
            return std::filesystem::path(line);
    }
    if (homePath.empty()) return std::nullopt;
    return homePath / "Pictures";
}

}  // namespace Platform
