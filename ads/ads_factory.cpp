// Which adapter serves which entry of the mediation order.
#include "ads/ads_controller.hpp"
#include "ads/appodeal_ads.hpp"
#include "ads/google_ads.hpp"
#include "ads/hms_ads.hpp"
#include "ads/our_ads.hpp"
#include "ads/unity_ads.hpp"

namespace Pelluca::Ads {

// The name must match exactly: "AdMob" gives a GoogleAds, "admob" gives null, which IniSDKs logs
// and skips.
std::unique_ptr<IAdsWrapper> AdsController::MakeAdapter(std::string_view name,
                                                        const ConfigAds& config) {
    std::optional<Ads> source = AdsFromName(name);
    if (!source) return nullptr;
    switch (*source) {
        case Ads::AdMob:
            // The three identifiers are plain strings, so a swapped pair would still compile; the
            // order has to stay banner, interstitial, reward as in the GoogleAds constructor.
            return std::make_unique<GoogleAds>(config.BannerId(), config.InterestitialId(),
                                               config.RewardId());
        case Ads::UnityAds:
            return std::make_unique<UnityAds>(config.UnityGameID(), config.UntiyBannerName(),
                                              config.UnityInterstName(), config.UntiyRewarded());
        case Ads::Our:
            return std::make_unique<OurAds>(config.interstitialPrefab);
        case Ads::Appodeal:
            return std::make_unique<AppodealAds>(config.AppodealId(), true);
        case Ads::Appgallery:
            return std::make_unique<HMSAds>();
    }
    // AdsFromName yields only the five values handled above; this covers a source added to the
    // enumeration without a case here.
    return nullptr;
}

}  // namespace Pelluca::Ads
