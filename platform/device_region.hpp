// The region the device is set to, as the platform's region information gives it: the country
// part of the first of LC_ALL, LC_MESSAGES and LANG that is set ("de_DE.UTF-8" -> "DE"); ""
// when none names one.
#pragma once

#include <string>

namespace Platform {

std::string DeviceRegion();

}  // namespace Platform
