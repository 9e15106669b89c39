// The desktop's pictures folder, where saved screenshots go so the player finds them with their
// other pictures: the one `xdg-user-dir PICTURES` names, else $HOME/Pictures.
#pragma once

#include <filesystem>
#include <optional>

namespace Platform {

class PicturesFolder {
public:
    // The folder (not created here); nothing when neither the tool nor $HOME gives one.
    static std::optional<std::filesystem::path> Path();
};

}  // namespace Platform
