// What the game may tell about the device it runs on (the feedback mail's details, analytics):
// the package identifier, the platform, the model, the operating system and the memory size.
// Read from the system where it says so, with plain fallbacks where it does not.
#pragma once

#include <string>

namespace Engine {

// The application's reverse-domain identifier, the same as the desktop entry's and the
// metainfo's ("games.nuttyroads.NuttyRoads").
const std::string& PackageIdentifier();

// The running platform's name: "Linux" on this build.
const std::string& PlatformName();

// The machine's product name as its firmware gives it, else "Desktop".
const std::string& DeviceModel();

// The operating system's description: the distribution's name and version, and the kernel's
// release ("Debian GNU/Linux 12 (bookworm), Linux 6.1.0"); "Linux" when neither can be read.
const std::string& OperatingSystem();

// The machine's memory in megabytes (MiB), 0 when the system does not say.
long long MemoryMegabytes();

}  // namespace Engine
