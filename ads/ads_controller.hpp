// The single entry point of advertising: builds one adapter per source of the mediation order
// at start-up and asks them in order for interstitials, banners and rewarded ads, stopping at
// the first that shows one. Paces interstitials (nothing for a while after the first run, a
// minimum gap, doubled during the first day) and lets features veto ads. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ads_event.hpp"
#include "ads/config_ads.hpp"
#include "ads/i_ads_wrapper.hpp"

namespace Pelluca::Ads {

class AdsController {
public:
    static constexpr const char* PathResourcesConfigAds = "Ads";
    static constexpr const char* firstRunData = "firstRunData";
    static constexpr const char* _moreAdsmark = "moreAdsmark";

    // Raised when any adapter reports an interstitial or a rewarded ad opened.
    static AdsEvent<> OnShowInterstitial;
    // For subscribers; the controller never raises it.
    static AdsEvent<> OnCloseInterstitial;
    // Raised when any adapter reports a loaded rewarded ad.
    static AdsEvent<> OnRewardLoaded;

    // Start-up, before the first scene (run by the host; nothing else calls it). A missing or
    // broken "Ads" asset is logged and the game plays without ads.
    static void Init();

    // True when an adapter started an interstitial.
    static bool ShowInterst();
    // Shows the banner where the promo banner sits; nothing in a scene without one.
    static void ShowBanner();
    static void HideBanner();
    // The callback later learns once whether the reward was earned; it is never called when no
    // adapter starts an ad.
    static void ShowReward(std::function<void(bool)> callback);
    static bool IsRewardExist();

    // Vetoes on banners and interstitials, asked in the order added; `owner` names the
    // predicate for DelCheckShowAds.
    static void AddCheckShowAds(const void* owner, std::function<bool()> predicate);
    static void DelCheckShowAds(const void* owner);

    static bool IsMoreAdsUser();
    // Replaces and saves the order; the adapters are built once, so it counts from the next run.
    static void SetAdsOrder(const std::vector<std::string>& ads);
    // The interstitial gap in seconds, in memory only (the promotion feed sets it).
    static void setDelayBetweenInterestitial(float val);

    // For tests and tools: the adapters in order (null where an order entry names no source),
    // the order and the configuration.
    static const std::vector<std::unique_ptr<IAdsWrapper>>& Adapters();
    static const std::vector<std::string>& Order();
    static const ConfigAds& Config();

    // Builds the adapter of one order entry; null for a name without one. Tests replace it.
    using AdapterFactory =
        std::function<std::unique_ptr<IAdsWrapper>(std::string_view name, const ConfigAds&)>;
    static void SetAdapterFactory(AdapterFactory factory);
    // The real adapters over the networks' SDKs and the house ads.
    static std::unique_ptr<IAdsWrapper> MakeAdapter(std::string_view name, const ConfigAds& config);
    // Back to the values before Init, adapters gone, the factory restored.
    static void ResetForTests();

private:
    static void IniSDKs();
    static void ShowBanner(BannerPos pos);
    static int chengeDelayTime();
    static bool InvokeCheckCanShowAds();
};

}  // namespace Pelluca::Ads
