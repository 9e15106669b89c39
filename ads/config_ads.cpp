/*
 * Lists the asset's fields for the engine's field reader and lets code overwrite the Google and
 * Appodeal identifiers in memory.
 */
#include "ads/config_ads.hpp"

namespace Pelluca::Ads {

void ConfigAds::Fill(const std::string& admobInter, const std::string& admobReward,
                     const std::string& admobbanner, const std::string& unityAds,
                     const std::string& appodeal) {
    // One identifier serves both platforms, so whichever getter is used later reads the same
    // value. The Unity fields keep what they held.
    _interestitialAndroidId = _interestitialIOSId = admobInter;
    _rewardAndroidId = _rewardIOSId = admobReward;
    _bannerAndroidId = _bannerIOSId = admobbanner;
    _appodealId = appodeal;
}

// The quoted names are the keys, so their spelling has to match the asset; a new member needs its
// own pair here to be listed.
void ConfigAds::Fields(Engine::FieldList& f) {
    f("_interestitialAndroidId", _interestitialAndroidId)("_rewardAndroidId", _rewardAndroidId)(
        "_bannerAndroidId", _bannerAndroidId)("_interestitialIOSId", _interestitialIOSId)(
        "_rewardIOSId", _rewardIOSId)("_bannerIOSId", _bannerIOSId)(
        "_delayBetweenInterestitial", _delayBetweenInterestitial)("delayAdsFirst", delayAdsFirst)(
        "delayOneDay", delayOneDay)("interstitialPrefab", interstitialPrefab)(
        "_appodealId", _appodealId)("_unityBannerName", _unityBannerName)(
        "_unityInterstName", _unityInterstName)("_unityRewardName", _unityRewardName)(
        "_unityGameIDAndroid", _unityGameIDAndroid)("_unityGameIdIOS", _unityGameIdIOS)(
        "_gdprWnd", _gdprWnd)("_defaultOrderAds", _defaultOrderAds);
}

}  // namespace Pelluca::Ads
