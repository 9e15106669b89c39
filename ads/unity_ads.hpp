// The adapter of the second network (source UnityAds), over the "placements" SDK: one
// interstitial and one rewarded placement, each loaded once after the network has started and
// shown at most once per run (no reloads, no retries); the readiness of every placement the
// network reports on is kept by name. Reports arrive on the main thread through the listener.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "ads/i_ads_wrapper.hpp"
#include "ads/unity_ads_behaviour.hpp"
#include "engine/world/weak.hpp"

namespace Pelluca::Ads {

class UnityAds : public IAdsWrapper {
public:
    static constexpr Ads ADS_TYPE = Ads::UnityAds;

    UnityAds(std::string gameID, std::string bannerName, std::string interstName,
             std::string rewardName);
    ~UnityAds() override;

    Ads Name() const override { return ADS_TYPE; }
    void Ini(bool NPAAgree) override;
    bool IsIni() const override;
    bool IsBannerExist(BannerPos pos) const override;
    bool IsInterstExist() const override { return IsReady(_interstName); }
    bool IsRewardedExist() const override { return IsReady(_rewardedName); }
    bool IsBannerShow() const override { return _isBannerShow; }
    bool IsWaitBanner(BannerPos bannerPos) const override { return IsWait(_bannerName); }
    bool IsWaitInterst() const override { return IsWait(_interstName); }
    bool IsWaitRewarded() const override { return IsWait(_rewardedName); }
    bool ShowInterst() override;
    bool ShowBanner(BannerPos bannerpos) override;
    void HideBanner() override;
    bool ShowReward() override;
    void RequestInterst() override;
    void RequestBanner(BannerPos pos) override;
    void RequestRewarded() override;

    // The placement has loaded and not been shown, failed or closed since.
    bool IsReady(const std::string& key) const;
    void IsReadySet(const std::string& key, bool val);
    UnityAdsBehaviour* Behaviour() const { return _untiyAdsBehavior.Get(); }

private:
    bool IsWait(const std::string& key) const;
    void OnClose(const std::string& placement, UnityAdsBehaviour::CompletionState state);
    void OnNotShow(const std::string& placement);
    void OnLoadFail(const std::string& placement);
    void OnReady(const std::string& placement);
    void OnShowStarted(const std::string& placement);
    void OnInitialised(bool ok);

    std::string _gameID;
    std::string _bannerName, _interstName, _rewardedName;
    std::map<std::string, std::optional<bool>> _exist;
    bool _isBannerShow = false;
    Engine::Weak<UnityAdsBehaviour> _untiyAdsBehavior;
};

}  // namespace Pelluca::Ads
