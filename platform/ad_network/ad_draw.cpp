/*
 * Draws one ad load's delay and its fill or error from a profile and running counts of loads and
 * fills.
 */
#include "platform/ad_network/ad_draw.hpp"

#include <algorithm>

namespace Platform {

AdOutcome AdDraw::Next(const AdFormatProfile& profile, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Swapped bounds are put in order and negative ones raised to 0.
    const double low = std::max(0.0f, std::min(profile.latencyMin, profile.latencyMax));
    const double high = std::max(0.0f, std::max(profile.latencyMin, profile.latencyMax));
    AdOutcome outcome;
    outcome.seconds = low + (high - low) * unit(random);
    // Drawn even when a branch below ignores it, so each load uses the same number of draws.
    const double chance = unit(random);
    ++_loads;
    if (_loads <= profile.failFirst) {
        outcome.error = profile.error;
    } else if (profile.inventory >= 0 && _fills >= profile.inventory) {
        // A negative inventory means no limit.
        outcome.error = "No fill: the test inventory has run dry";
    } else if (chance >= std::clamp(profile.fill, 0.0f, 1.0f)) {
        outcome.error = profile.error;
    } else {
        outcome.fill = true;
        ++_fills;
    }
    return outcome;
}

}  // namespace Platform
