// What the running application is: its version, and the folder where everything persistent of
// this run goes. Layers above the engine ask here instead of reaching into the runner.
#pragma once

#include <filesystem>
#include <string_view>

namespace Engine {

// The project version the executable was built as, such as "0.1.0".
std::string_view AppVersion();

// The persistent data folder of this run; empty until the runner has made it, and again once
// the runner is gone (tests, tools, or a folder that could not be made).
const std::filesystem::path& DataFolder();
void SetDataFolder(std::filesystem::path folder);

}  // namespace Engine
