// How the simulated ad networks behave, per network and per ad format: how often a load fills,
// how long it takes, how many fills there are before the inventory runs dry, how many loads
// fail first and with what message. Read once from content/config/AdsProfile.json, or from
// the file given with --ads-profile FILE; a file that cannot be read or parsed is logged and
// the built-in profile (most loads fill after a second or two) serves instead.
#pragma once

#include <cstdint>
#include <string>

#include "engine/data/fields.hpp"

namespace Platform {

struct AdFormatProfile {
    float fill = 0.9f;        // chance that a load fills, 0..1
    float latencyMin = 1.0f;  // seconds a load takes, drawn between the two
    float latencyMax = 2.0f;
    std::int32_t inventory = -1;    // fills in the whole run; -1 without end
    std::int32_t failFirst = 0;     // loads that fail before any can fill
    std::string error = "No fill";  // the message of a load that does not fill

    void Fields(Engine::FieldList& f);
};

struct AdNetworkProfile {
    float initSeconds = 0.5f;  // until the network reports itself started
    bool initFails = false;    // the start is reported as failed (loads still work)
    float rewardSeconds = 5;   // how long a rewarded ad must stay open to earn its reward
    AdFormatProfile interstitial, rewarded, banner;

    void Fields(Engine::FieldList& f);
};

struct AdsProfile {
    std::uint32_t seed = 1;       // the draws of fill and latency repeat from run to run
    AdNetworkProfile mobileAds;   // the first network (units)
    AdNetworkProfile placements;  // the second network (placements)

    void Fields(Engine::FieldList& f);

    // The profile of this run: read at the first call (see above), then kept.
    static const AdsProfile& Current();
    // Replaces the profile of this run (tests); Reload forgets it so the next Current reads.
    static void Set(const AdsProfile& profile);
    static void Reload();
    // Reads a profile from text; false with *error on a fault (strict: unknown members too).
    static bool Parse(std::string_view text, AdsProfile& out, std::string* error);
};

}  // namespace Platform
