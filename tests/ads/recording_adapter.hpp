// An adapter whose answers the test sets and which records what the controller asked of it,
// for the mediation rules; the network adapters have tests of their own over the SDKs.
#pragma once

#include <string>
#include <vector>

#include "ads/i_ads_wrapper.hpp"

namespace Tests {

class RecordingAdapter : public Pelluca::Ads::IAdsWrapper {
public:
    using Ads = Pelluca::Ads::Ads;
    using BannerPos = Pelluca::Ads::BannerPos;

    explicit RecordingAdapter(std::string name, std::vector<std::string>* calls)
        : name(std::move(name)), calls(calls) {}

    bool interst = false, banner = false, reward = false;  // what the shows answer
    std::string name;
    std::vector<std::string>* calls;

    Ads Name() const override { return Ads::Our; }
    void Ini(bool flag) override { Log("Ini " + std::string(flag ? "true" : "false")); }
    bool IsIni() const override { return true; }
    bool IsBannerExist(BannerPos) const override { return banner; }
    bool IsInterstExist() const override { return interst; }
    bool IsRewardedExist() const override { return reward; }
    bool IsBannerShow() const override { return false; }
    bool IsWaitBanner(BannerPos) const override { return false; }
    bool IsWaitInterst() const override { return false; }
    bool IsWaitRewarded() const override { return false; }
    bool ShowInterst() override { return Log("ShowInterst"), interst; }
    bool ShowBanner(BannerPos pos) override {
        return Log(pos == BannerPos::top ? "ShowBanner top" : "ShowBanner bottom"), banner;
    }
    void HideBanner() override { Log("HideBanner"); }
    bool ShowReward() override { return Log("ShowReward"), reward; }
    void RequestInterst() override {}
    void RequestBanner(BannerPos) override {}
    void RequestRewarded() override {}

private:
    void Log(const std::string& call) const { calls->push_back(name + " " + call); }
};

}  // namespace Tests
