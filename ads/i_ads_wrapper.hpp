// The one face every ad source shows the ads controller: fourteen events, then the queries,
// shows and loads. Adapters load on their own (at start, after a close, on retries); a show
// answers at once, false when nothing is ready, and the controller asks the next adapter.
// The controller expects every event on the main thread; an adapter whose network reports
// elsewhere moves the report there before raising anything.
#pragma once

#include "ads/ads_event.hpp"
#include "ads/ads_types.hpp"

namespace Pelluca::Ads {

class IAdsWrapper {
public:
    virtual ~IAdsWrapper() = default;

    using Event = AdsEvent<IAdsWrapper*>;

    // Every event but OnIni passes the raising adapter alone.
    AdsEvent<IAdsWrapper*, bool> OnIni;  // the network has started (false: it reported failure)
    Event OnLoadedInterst;               // an interstitial is loaded and ready
    Event OnInterstFailLoaded;           // an interstitial load failed
    Event OnRewardedLoaded;              // a rewarded ad is loaded and ready
    Event OnFailLoadedRewarded;          // a rewarded load failed
    Event OnLoadedBanner;                // a banner has loaded
    Event OnFailLoadedBanner;            // a banner load failed
    Event OnInterstShow;                 // an interstitial opened on screen
    Event OnInterstFailShow;             // an interstitial could not be shown
    Event OnInterstClose;                // an interstitial was closed
    Event OnRewardShow;                  // a rewarded ad opened on screen
    Event OnFailShowReward;              // a rewarded ad could not be shown
    Event OnRewardClose;                 // a rewarded ad was closed
    Event OnRewarded;                    // the player earned the reward of a rewarded ad

    // The source this adapter serves.
    virtual Ads Name() const = 0;
    // Starts the network; called once, right after the events are subscribed. The flag is the
    // personalised-ads agreement; no request depends on it.
    virtual void Ini(bool PAAgree) = 0;
    virtual bool IsIni() const = 0;
    virtual bool IsBannerExist(BannerPos pos) const = 0;
    virtual bool IsInterstExist() const = 0;
    virtual bool IsRewardedExist() const = 0;
    // The adapter's own flag that its banner is showing.
    virtual bool IsBannerShow() const = 0;
    // Loads in flight.
    virtual bool IsWaitBanner(BannerPos bannerPos) const = 0;
    virtual bool IsWaitInterst() const = 0;
    virtual bool IsWaitRewarded() const = 0;
    // True when the adapter started showing one now.
    virtual bool ShowInterst() = 0;
    virtual bool ShowBanner(BannerPos bannerpos) = 0;
    virtual void HideBanner() = 0;
    virtual bool ShowReward() = 0;
    // Start a load unless one is ready or in flight.
    virtual void RequestInterst() = 0;
    virtual void RequestBanner(BannerPos pos) = 0;
    virtual void RequestRewarded() = 0;
};

}  // namespace Pelluca::Ads
