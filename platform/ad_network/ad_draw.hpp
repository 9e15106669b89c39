// The outcome of one simulated load, drawn from the profile: whether it fills, after how long,
// and the message of a failure. One AdDraw per network and format keeps the counts that make
// the first loads fail and the inventory run dry.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "platform/ad_network/ad_profile.hpp"

namespace Platform {

struct AdOutcome {
    bool fill = false;
    double seconds = 0;  // after the request
    std::string error;   // when not filled
};

class AdDraw {
public:
    AdOutcome Next(const AdFormatProfile& profile, std::mt19937& random);

private:
    std::int32_t _loads = 0;
    std::int32_t _fills = 0;
};

}  // namespace Platform
