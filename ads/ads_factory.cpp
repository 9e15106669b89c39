// Which adapter serves which entry of the mediation order.
#include "ads/ads_controller.hpp"
#include "ads/google_ads.hpp"
#include "ads/unity_ads.hpp"

namespace Pelluca::Ads {

std::unique_ptr<IAdsWrapper> AdsController::MakeAdapter(std::string_view name,
                                                        const ConfigAds& config) {
    std::optional<Ads> source = AdsFromName(name);
    if (!source) return nullptr;
    switch (*source) {
        case Ads::AdMob:
            return std::make_unique<GoogleAds>(config.BannerId(), config.InterestitialId(),
                                               config.RewardId());
        case Ads::UnityAds:
            return std::make_unique<UnityAds>(config.UnityGameID(), config.UntiyBannerName(),
                                              config.UnityInterstName(), config.UntiyRewarded());
        default:
            return nullptr;
    }
}

}  // namespace Pelluca::Ads
