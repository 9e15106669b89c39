/*
 * Translates between ad sources and their text names through one table, so both directions agree.
 */
#include "ads/ads_types.hpp"

#include <array>
#include <string>

namespace Pelluca::Ads {
namespace {

// Indexed by the enumeration's values: "Our" sits at 2 because Ads::Our is 2.
constexpr std::array<std::string_view, 5> kNames = {"UnityAds", "AdMob", "Our", "Appodeal",
                                                    "Appgallery"};

}  // namespace

std::string AdsName(Ads ads) {
    auto i = static_cast<std::size_t>(ads);
    return i < kNames.size() ? std::string(kNames[i]) : std::to_string(static_cast<int>(ads));
}

std::optional<Ads> AdsFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ads>(i);
    return std::nullopt;
}

}  // namespace Pelluca::Ads
