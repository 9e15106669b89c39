// The house source (Our): the maker's own interstitial, copied from its template, and the promo
// banner as banner. Needs no network and is always ready, so in the mediation order it is the
// fallback that always shows.
#pragma once

#include "ads/i_ads_wrapper.hpp"
#include "engine/data/template.hpp"

namespace Pelluca::Ads {

class OurAds : public IAdsWrapper {
public:
    static constexpr Ads ADS_TYPE = Ads::Our;

    explicit OurAds(Engine::TemplateRef interstPref);
    ~OurAds() override;

    Ads Name() const override { return ADS_TYPE; }
    void Ini(bool) override {}
    bool IsIni() const override { return true; }
    bool IsBannerExist(BannerPos) const override { return true; }
    bool IsInterstExist() const override { return true; }
    bool IsRewardedExist() const override { return false; }
    bool IsBannerShow() const override { return _isShow; }
    bool IsWaitBanner(BannerPos) const override { return false; }
    bool IsWaitInterst() const override { return false; }
    bool IsWaitRewarded() const override { return false; }
    // Copies the house interstitial into the scene: the promotion's picture when there is one
    // with an address, else the template's localised default. False only when there is no
    // usable template, which is logged.
    bool ShowInterst() override;
    // Shows the promo banner where the scene has one; true either way.
    bool ShowBanner(BannerPos bannerpos) override;
    void HideBanner() override;
    bool ShowReward() override { return false; }
    void RequestInterst() override {}
    void RequestBanner(BannerPos) override {}
    void RequestRewarded() override {}

private:
    void Opened();
    void Closed();

    bool _isShow = false;
    Engine::TemplateRef _interstPref;
};

}  // namespace Pelluca::Ads
