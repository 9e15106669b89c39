// The profile of the simulated ad networks (--ads-profile).
#include "platform/ad_network/ad_profile.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Platform::AdsProfile profile;
    std::string error;
    if (!Platform::AdsProfile::Parse(Fuzz::Text(data, size), profile, &error))
        Fuzz::Require(!error.empty(), "refused profile has a reason");
    return 0;
}
