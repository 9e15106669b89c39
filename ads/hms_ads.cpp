/*
 * Turns the network's reports into mediation events and books retries for failures. An
 * interstitial or rewarded load report clears its wait flag before raising the event, so a
 * subscriber asking then finds no load in flight.
 */
#include "ads/hms_ads.hpp"

#include "ads/repeat_request.hpp"
#include "engine/diag/log.hpp"

namespace Pelluca::Ads {

// The `true` makes a repeated failure keep a countdown already running under that key, neither
// restarting it nor growing its delay. A null request still books the key, with a callback that
// does nothing.
void HMSAds::Repeat(const char* key, void (HMSAds::*request)()) {
    if (auto* scheduler = _repeatRequest.Get())
        scheduler->Repeat(key, true,
                          request ? std::function<void()>([this, request] { (this->*request)(); })
                                  : std::function<void()>([] {}));
}

void HMSAds::OnRewardedAdFailedOpen(int) {
    OnFailShowReward.Invoke(this);
    Repeat("HMSReward", &HMSAds::RequestRewarded);
}

void HMSAds::OnRewardedAdFailedToLoad(int) {
    _waitReward = false;
    OnFailLoadedRewarded.Invoke(this);
    Repeat("HMSReward", &HMSAds::RequestRewarded);
}

void HMSAds::OnRewardedAdLoaded() {
    _waitReward = false;
    OnRewardedLoaded.Invoke(this);
}

void HMSAds::OnInterstitialLoaded() {
    _waitInterst = false;
    OnLoadedInterst.Invoke(this);
}

void HMSAds::OnInterstitialLoadedFailed(int code) {
    _waitInterst = false;
    Engine::Log::Info("ADS! HMS interst load fail. coce: " + std::to_string(code));
    OnInterstFailLoaded.Invoke(this);
    Repeat("HMSInterst", &HMSAds::RequestInterst);
}

void HMSAds::Instance_OnBannerFailedToLoadEvent() {
    OnFailLoadedBanner.Invoke(this);
    Repeat("HMSBanner", nullptr);
}

}  // namespace Pelluca::Ads
