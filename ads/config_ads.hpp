// The "Ads" configuration asset (content/config/Ads.json): the networks' unit identifiers and
// placement names, the interstitial pacing, the house interstitial and consent window templates
// and the mediation order used when none is saved. This build reads the Android identifiers.
#pragma once

#include <string>
#include <vector>

#include "ads/ads_types.hpp"
#include "engine/data/fields.hpp"
#include "engine/data/template.hpp"

namespace Pelluca::Ads {

class GDPRWnd;

struct ConfigAds {
    std::string _interestitialAndroidId, _rewardAndroidId, _bannerAndroidId;
    std::string _interestitialIOSId, _rewardIOSId, _bannerIOSId;
    float _delayBetweenInterestitial = 60;  // seconds between interstitials
    float delayAdsFirst = 0;                // seconds after the first run without any ad
    float delayOneDay = 0;                  // seconds after the first run with the gap doubled
    Engine::TemplateRef
        interstitialPrefab;  // the house interstitial (InterstitialBannerController)
    std::string _appodealId;
    std::string _unityBannerName, _unityInterstName, _unityRewardName;
    std::string _unityGameIDAndroid, _unityGameIdIOS;
    Engine::TemplateRef _gdprWnd;  // the consent window (GDPRWnd)
    std::vector<Ads>
        _defaultOrderAds;  // by value: 0 UnityAds, 1 AdMob, 2 Our, 3 Appodeal, 4 Appgallery

    const std::string& InterestitialId() const { return _interestitialAndroidId; }
    const std::string& RewardId() const { return _rewardAndroidId; }
    const std::string& BannerId() const { return _bannerAndroidId; }
    const std::string& UnityGameID() const { return _unityGameIDAndroid; }
    const std::string& AppodealId() const { return _appodealId; }
    const std::vector<Ads>& DefaultOrderAds() const { return _defaultOrderAds; }
    const std::string& UntiyBannerName() const { return _unityBannerName; }
    const std::string& UnityInterstName() const { return _unityInterstName; }
    const std::string& UntiyRewarded() const { return _unityRewardName; }
    float DelayBetweenInterestitial() const { return _delayBetweenInterestitial; }
    void DelayBetweenInterestitial(float seconds) { _delayBetweenInterestitial = seconds; }
    // A new copy of the consent window in the current scene each time it is read; null when
    // there is no world or no template.
    ::Pelluca::Ads::GDPRWnd* GDPRWnd() const;

    // Writes both platforms' field of each Google format and the Appodeal identifier; the
    // Unity argument is not used.
    void Fill(const std::string& admobInter, const std::string& admobReward,
              const std::string& admobbanner, const std::string& unityAds,
              const std::string& appodeal);

    void Fields(Engine::FieldList& f);
};

}  // namespace Pelluca::Ads
