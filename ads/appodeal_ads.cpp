/*
 * Turns each report of the network into the matching IAdsWrapper event, with this adapter as the
 * argument. The reports' own details, such as a banner's height, are dropped, and no state changes
 * here except the consent flag.
 */
#include "ads/appodeal_ads.hpp"

namespace Pelluca::Ads {
namespace {

// The application key of that network, 48 lowercase hexadecimal digits, is a build setting
// (-DNR_APPODEAL_APP_KEY="..."); it is never written into the source.
#ifdef NR_APPODEAL_APP_KEY
constexpr const char* kAppodealAppKey = NR_APPODEAL_APP_KEY;
#else
constexpr const char* kAppodealAppKey = "";
#endif

}  // namespace

AppodealAds::AppodealAds(const std::string&, bool) : _NPAAgree(true), app_ID(kAppodealAppKey) {}

void AppodealAds::GDPRPermission_OnChangeAgree(std::optional<bool> value) {
    // No answer counts as a refusal, although the flag starts out true.
    _NPAAgree = value.value_or(false);
}

void AppodealAds::onInterstitialLoaded(bool) {
    OnLoadedInterst.Invoke(this);
}
void AppodealAds::onInterstitialFailedToLoad() {
    OnInterstFailLoaded.Invoke(this);
}
void AppodealAds::onInterstitialShowFailed() {
    OnInterstFailShow.Invoke(this);
}
void AppodealAds::onInterstitialShown() {
    OnInterstShow.Invoke(this);
}
void AppodealAds::onInterstitialClosed() {
    OnInterstClose.Invoke(this);
}
void AppodealAds::onBannerLoaded(int, bool) {
    OnLoadedBanner.Invoke(this);
}
void AppodealAds::onBannerFailedToLoad() {
    OnFailLoadedBanner.Invoke(this);
}
void AppodealAds::onRewardedVideoLoaded(bool) {
    OnRewardedLoaded.Invoke(this);
}
void AppodealAds::onRewardedVideoFailedToLoad() {
    OnFailLoadedRewarded.Invoke(this);
}
void AppodealAds::onRewardedVideoShowFailed() {
    OnFailShowReward.Invoke(this);
}
void AppodealAds::onRewardedVideoShown() {
    OnRewardShow.Invoke(this);
}
void AppodealAds::onRewardedVideoClosed(bool finished) {
    // The reward must go out before the close: the controller answers the waiting callback on
    // whichever comes first, and a close answers false.
    if (finished) OnRewarded.Invoke(this);
    OnRewardClose.Invoke(this);
}

}  // namespace Pelluca::Ads
