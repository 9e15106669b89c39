// The adapter of a network this build does not connect (source Appgallery): inert in the
// mediation. Its report handlers keep the reactions that network would need, retries included;
// connecting the network would also register their keys with the retry scheduler.
#pragma once

#include "ads/i_ads_wrapper.hpp"
#include "engine/world/weak.hpp"

namespace Pelluca::Ads {

class RepeatRequest;

class HMSAds : public IAdsWrapper {
public:
    static constexpr Ads ADS_TYPE = Ads::Appgallery;

    Ads Name() const override { return ADS_TYPE; }
    void Ini(bool flag) override { _NPAAgree = flag; }
    bool IsIni() const override { return _isIni; }
    bool IsBannerExist(BannerPos) const override { return false; }
    bool IsInterstExist() const override { return false; }
    bool IsRewardedExist() const override { return false; }
    bool IsBannerShow() const override { return _isBannerShow; }
    bool IsWaitBanner(BannerPos) const override { return _waitBanner; }
    bool IsWaitInterst() const override { return _waitInterst; }
    bool IsWaitRewarded() const override { return _waitReward; }
    bool ShowInterst() override { return false; }
    bool ShowBanner(BannerPos) override { return false; }
    void HideBanner() override {}
    bool ShowReward() override { return false; }
    void RequestInterst() override {}
    void RequestBanner(BannerPos) override {}
    void RequestRewarded() override {}
    bool NPAAgree() const { return _NPAAgree; }

private:
    void IniHMS() {}
    void OnRewardAdOpened() { OnRewardShow.Invoke(this); }
    void OnRewardAdClosed() { OnRewardClose.Invoke(this); }
    void OnInterstitialAdOpened() { OnInterstShow.Invoke(this); }
    void OnInterstitialAdClosed() { OnInterstClose.Invoke(this); }
    void OnRewardedAdFailedOpen(int code);
    void OnRewardedAdFailedToLoad(int code);
    void OnRewardedAdLoaded();
    void OnInterstitialLoaded();
    void OnInterstitialLoadedFailed(int code);
    void Instance_OnBannerLoadEvent() { OnLoadedBanner.Invoke(this); }
    void Instance_OnBannerFailedToLoadEvent();
    void Repeat(const char* key, void (HMSAds::*request)());

    bool _waitBanner = false, _waitInterst = false, _waitReward = false;
    bool _isIni = false, _isBannerShow = false;
    bool _NPAAgree = true;
    Engine::Weak<RepeatRequest> _repeatRequest;  // never assigned in this build
};

}  // namespace Pelluca::Ads
