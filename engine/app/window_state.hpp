// The window as the player left it, its size and whether it covered the screen, kept in the
// data folder ("window.json") from one launch to the next. A missing file is a first launch; a
// broken one is logged and forgotten.
#pragma once

#include <filesystem>
#include <optional>

namespace Engine {

struct WindowState {
    int width = 1280;  // pixels of the window when it is not full screen
    int height = 720;
    bool fullscreen = false;
};

std::optional<WindowState> LoadWindowState(const std::filesystem::path& dataDir);
// False (logged) when the file cannot be written.
bool SaveWindowState(const std::filesystem::path& dataDir, const WindowState& state);

}  // namespace Engine
