// The adapter of the first network (source AdMob), over the "mobile ads" SDK: interstitials,
// rewarded ads and banners by unit identifier, loaded at start, again after every close and on
// retries with a growing delay. Every request is marked child-directed. The SDK reports on its
// own thread; every report is handed to the SDK's main-thread dispatcher before it touches
// this adapter's state or raises an event, so it takes effect in the next frame.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ads/i_ads_wrapper.hpp"
#include "engine/world/weak.hpp"
#include "platform/ad_network_a/mobile_ads.hpp"

namespace Pelluca::Ads {

class RepeatRequest;

class BannerViewGroup {
public:
    BannerViewGroup(std::shared_ptr<Platform::MobileAds::BannerView> bannerViwe,
                    std::optional<bool> isLoaded)
        : _bannerView(std::move(bannerViwe)), isLoaded(isLoaded) {}

    std::shared_ptr<Platform::MobileAds::BannerView> _bannerView;
    std::optional<bool> isLoaded;  // none while loading, then whether it loaded
};

class GoogleAds : public IAdsWrapper {
public:
    static constexpr Ads ADS_TYPE = Ads::AdMob;

    // An empty identifier switches that format off.
    GoogleAds(std::string bannerID, std::string interstID, std::string rewardedID);
    ~GoogleAds() override;

    Ads Name() const override { return ADS_TYPE; }
    void Ini(bool PAAgree) override;
    bool IsIni() const override { return _isIni; }
    bool IsBannerExist(BannerPos pos) const override;
    bool IsInterstExist() const override;
    bool IsRewardedExist() const override;
    bool IsBannerShow() const override { return _bannerShow; }
    bool IsWaitBanner(BannerPos bannerPos) const override;
    bool IsWaitInterst() const override;
    bool IsWaitRewarded() const override { return _rewardWait; }
    bool ShowInterst() override;
    bool ShowBanner(BannerPos bannerpos) override;
    void HideBanner() override;
    bool ShowReward() override;
    void RequestInterst() override;
    void RequestBanner(BannerPos pos) override;
    void RequestRewarded() override;

    const std::map<BannerPos, BannerViewGroup>& Banners() const { return _banners; }

private:
    // What SDK callbacks may hold on the SDK's thread; gone with the adapter.
    struct Shared {
        std::atomic<bool> interstWait{false};  // cleared by the load callback before the hop
    };
    // Hands `action` to the main thread; dropped there if the adapter has gone. SDK callbacks
    // hold the adapter only through `alive` until they are back on the main thread.
    static void OnMain(const std::weak_ptr<Shared>& alive, std::function<void()> action);
    void HandleInterstLoad(std::shared_ptr<Platform::MobileAds::InterstitialAd> ad,
                           std::optional<Platform::MobileAds::LoadAdError> error);
    void HandleRewardedLoad(std::shared_ptr<Platform::MobileAds::RewardedAd> ad,
                            std::optional<Platform::MobileAds::LoadAdError> error);
    void HandleBannerLoad(BannerPos pos, const Platform::MobileAds::BannerView* view);
    void HandleBannerFail(BannerPos pos, const Platform::MobileAds::BannerView* view);
    void Repeat(const char* key, std::function<void()> request);
    void Stop(const char* key);

    std::string _bannerID, _interstID, _rewardedID;
    std::map<BannerPos, BannerViewGroup> _banners;
    std::shared_ptr<Platform::MobileAds::InterstitialAd> _interst;
    std::shared_ptr<Platform::MobileAds::RewardedAd> _rewarderdAd;
    bool _isIni = false;
    bool _bannerShow = false;
    bool _rewardWait = false;
    bool _PAAgree = true;
    Engine::Weak<RepeatRequest> _repeatReq;
    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
};

}  // namespace Pelluca::Ads
