// The stored answer to the consent question ("GDPRFLAG": 0 or nothing = not answered, 1 = agreed,
// -1 = declined) and the regions where the question applies. The ads controller does not read
// the answer in this build: every request is child-directed whatever it says.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "ads/ads_event.hpp"

namespace Pelluca::Ads {

class GDPRPermission {
public:
    static constexpr const char* GDPR_FLAG = "GDPRFLAG";
    static constexpr std::array<std::string_view, 27> GDPR_KEYS = {
        "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE",
        "IT", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};

    // Raised after every write of the answer, with the value written.
    static inline AdsEvent<std::optional<bool>> OnChangeAgree;

    // None when not answered; any stored value but 0 and 1 reads as declined.
    static std::optional<bool> AgreeTarget();
    static void AgreeTarget(std::optional<bool> value);
    // The device's region is one where the question is asked.
    static bool IsNeedRegion();
};

}  // namespace Pelluca::Ads
