/*
 * Keeps the consent answer as one integer in the preferences and tells subscribers when it is
 * written.
 */
#include "ads/gdpr_permission.hpp"

#include <algorithm>
#include <string>

#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"
#include "platform/device_region.hpp"

namespace Pelluca::Ads {

std::optional<bool> GDPRPermission::AgreeTarget() {
    const std::int32_t stored = Engine::Prefs::GetInt(GDPR_FLAG, 0);
    if (stored == 0) return std::nullopt;
    if (stored != 1 && stored != -1)
        Engine::Log::Warning("ADS! the stored consent answer " + std::to_string(stored) +
                             " is none of 0, 1 and -1; it is read as declined");
    return stored == 1;
}

void GDPRPermission::AgreeTarget(std::optional<bool> value) {
    // Agreed is stored as 1, declined as -1 and no answer as 0. The event comes last, so a
    // subscriber that calls the getter already reads the new answer.
    Engine::Prefs::SetInt(GDPR_FLAG, !value ? 0 : (*value ? 1 : -1));
    Engine::Prefs::Save();
    OnChangeAgree.Invoke(value);
}

bool GDPRPermission::IsNeedRegion() {
    const std::string region = Platform::DeviceRegion();
    // The comparison is exact, so a region in lower case or an empty one is not found.
    return std::find(GDPR_KEYS.begin(), GDPR_KEYS.end(), region) != GDPR_KEYS.end();
}

}  // namespace Pelluca::Ads
