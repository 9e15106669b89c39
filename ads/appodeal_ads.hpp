// The adapter of a network this build does not connect (source Appodeal): built, subscribed
// and started like the others, it never shows anything, so the mediation always passes on.
// Its network's report handlers are kept with the reactions that network would need.
#pragma once

#include <optional>
#include <string>

#include "ads/i_ads_wrapper.hpp"

namespace Pelluca::Ads {

class AppodealAds : public IAdsWrapper {
public:
    static constexpr Ads ADS_TYPE = Ads::Appodeal;

    // Both arguments are ignored: the application key is a build setting (`app_ID`).
    AppodealAds(const std::string& appID, bool needReward);

    Ads Name() const override { return ADS_TYPE; }
    void Ini(bool) override {}
    bool IsIni() const override { return _isIni; }
    bool IsBannerExist(BannerPos) const override { return false; }
    bool IsInterstExist() const override { return false; }
    bool IsRewardedExist() const override { return false; }
    bool IsBannerShow() const override { return _isBannerShow; }
    bool IsWaitBanner(BannerPos) const override { return true; }
    bool IsWaitInterst() const override { return true; }
    bool IsWaitRewarded() const override { return true; }
    bool ShowInterst() override { return false; }
    bool ShowBanner(BannerPos) override { return false; }
    void HideBanner() override {}
    bool ShowReward() override { return false; }
    void RequestInterst() override {}
    void RequestBanner(BannerPos) override {}
    void RequestRewarded() override {}
    bool IsInterstitial() const { return false; }
    bool NPAAgree() const { return _NPAAgree; }
    const std::string& AppId() const { return app_ID; }

    // Not subscribed to the consent answer in this build.
    void GDPRPermission_OnChangeAgree(std::optional<bool> value);

    // The network's reports.
    void onInterstitialLoaded(bool isPrecache);
    void onInterstitialFailedToLoad();
    void onInterstitialShowFailed();
    void onInterstitialShown();
    void onInterstitialClosed();
    void onInterstitialClicked() {}
    void onInterstitialExpired() {}
    void onBannerLoaded(int height, bool isPrecache);
    void onBannerFailedToLoad();
    void onBannerShown() {}
    void onBannerClicked() {}
    void onBannerExpired() {}
    void onRewardedVideoLoaded(bool precache);
    void onRewardedVideoFailedToLoad();
    void onRewardedVideoShowFailed();
    void onRewardedVideoShown();
    void onRewardedVideoFinished(double amount, const std::string& name) {}
    void onRewardedVideoClosed(bool finished);
    void onRewardedVideoExpired() {}
    void onRewardedVideoClicked() {}

private:
    bool _NPAAgree = true;
    std::string app_ID;
    bool _isBannerShow = false, _isIni = false;
    // Kept from the network's contract; this inactive adapter never waits for a reward.
    [[maybe_unused]] bool _needReward = false, _isRewardedWait = false;
};

}  // namespace Pelluca::Ads
