// The ad sources the mediation order names and the two banner places. A value's text form is
// its name: it is what a stored mediation order holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Pelluca::Ads {

enum class Ads : std::int32_t { UnityAds = 0, AdMob = 1, Our = 2, Appodeal = 3, Appgallery = 4 };

enum class BannerPos : std::int32_t { top = 0, bottom = 1 };

// "UnityAds", "AdMob", "Our", "Appodeal", "Appgallery"; the number for a value outside the
// enumeration (which a configuration file can hold), which names no source.
std::string AdsName(Ads ads);
// The source named exactly so, or nothing.
std::optional<Ads> AdsFromName(std::string_view name);

}  // namespace Pelluca::Ads
