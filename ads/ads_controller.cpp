/*
 * Keeps the mediation's whole state in one State object behind static methods. Init settles the
 * order of sources, then IniSDKs builds an adapter per entry and wires its events to the free
 * functions below, which raise the public events, bring the banner back and answer the reward
 * callback. The show methods walk adsOrder and stop at the first adapter that accepts.
 * Interstitials and banners must first pass the vetoes and chengeDelayTime; rewarded ads skip
 * both. The state has no lock, so calls and adapter events belong on the main thread.
 */
#include "ads/ads_controller.hpp"

#include <chrono>
#include <cmath>
#include <optional>

#include "ads/order_ads.hpp"
#include "core/utils/first_run_data.hpp"
#include "engine/app/startup.hpp"
#include "engine/data/config_asset.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/world/utc_clock.hpp"
#include "engine/world/world.hpp"
#include "promo/banner_controller.hpp"

namespace Pelluca::Ads {
namespace {

struct Check {
    const void* owner;
    std::function<bool()> predicate;
};

struct State {
    std::vector<std::unique_ptr<IAdsWrapper>> adsOrder;
    std::vector<Check> CheckCanShowBanner;
    Core::FirstRunData::Time firstRunData{};
    bool moreAdsUser = false;
    bool isIniSdk = false;
    std::optional<bool> NPA = false;  // handed to every adapter's Ini; nothing changes it
    std::function<void(bool)> rewardCallback;
    int waitRepeatRequestSec = 90;  // the adapters register their own retry values
    float incTime = 1.5f;
    ConfigAds config;
    double timeLastShowInterstitial = 0;
    std::vector<std::string> orderAds = {"AdMob", "Appodeal", "Our"};
    AdsController::AdapterFactory factory = &AdsController::MakeAdapter;
};

State& S() {
    static State state;
    return state;
}

double RealTime() {
    Engine::World* world = Engine::World::Current();
    return world ? world->GetTime().RealTime : 0.0;
}

void RaiseShowInterstitial(IAdsWrapper*) {
    AdsController::OnShowInterstitial.Invoke();
}

void RaiseRewardLoaded(IAdsWrapper*) {
    AdsController::OnRewardLoaded.Invoke();
}

void BannerAgain(IAdsWrapper*) {
    AdsController::ShowBanner();
}

// An ad that is earned and then closed reports twice: this takes the callback and answers true,
// then RewardClosed finds none and stays silent. A close with no reward before it answers false.
void RewardEarned(IAdsWrapper*) {
    // Taken out before the call: a callback that asks for the next rewarded ad keeps it.
    if (auto callback = std::exchange(S().rewardCallback, nullptr)) callback(true);
}

void RewardClosed(IAdsWrapper*) {
    if (auto callback = std::exchange(S().rewardCallback, nullptr)) callback(false);
}

NR_STARTUP(BeforeFirstScene, "AdsController.Init", [] { AdsController::Init(); });

}  // namespace

AdsEvent<> AdsController::OnShowInterstitial;
AdsEvent<> AdsController::OnCloseInterstitial;
AdsEvent<> AdsController::OnRewardLoaded;

void AdsController::Init() {
    State& s = S();
    // The key's presence counts, not its value, so a mark written in the first session also holds
    // in later ones.
    if (Core::FirstRunData::IsFirstSession()) Engine::Prefs::SetInt(_moreAdsmark, 1);
    s.firstRunData = Core::FirstRunData::RunData();
    if (Engine::Prefs::HasKey(_moreAdsmark)) s.moreAdsUser = true;

    std::string error;
    if (!Engine::LoadConfig(PathResourcesConfigAds, s.config, &error)) {
        Engine::Log::Error("ADS! " + error + "; the game plays without ads");
        s.config = ConfigAds{};
        s.orderAds.clear();
    } else {
        if (!OrderAds::Load(s.orderAds)) {
            // The names already in the list must go first, or the configured ones would land
            // behind them. A configured list of 1, 7, 2 becomes AdMob, "7", Our; MakeAdapter knows
            // no "7", so that place stays null.
            s.orderAds.clear();
            for (Ads ads : s.config.DefaultOrderAds()) s.orderAds.push_back(AdsName(ads));
        }
        if (s.orderAds.empty())
            Engine::Log::Warning("ADS! the ad order is empty; the game plays without ads");
    }
    s.adsOrder.clear();
    s.adsOrder.resize(s.orderAds.size());
    // The gap runs from here, so the first interstitial waits it out too.
    s.timeLastShowInterstitial = RealTime();
    IniSDKs();
}

void AdsController::IniSDKs() {
    State& s = S();
    if (s.isIniSdk) return;
    s.isIniSdk = true;
    for (std::size_t i = 0; i < s.orderAds.size(); ++i) {
        std::unique_ptr<IAdsWrapper> adapter = s.factory(s.orderAds[i], s.config);
        if (!adapter) {
            // The mediation loops pass over an empty place.
            Engine::Log::Warning("ADS! no ad source is named \"" + s.orderAds[i] +
                                 "\"; its place in the order is skipped");
            continue;
        }
        adapter->OnInterstShow.Add(Core::Bind<&RaiseShowInterstitial>());
        adapter->OnInterstClose.Add(Core::Bind<&BannerAgain>());
        adapter->OnRewardShow.Add(Core::Bind<&RaiseShowInterstitial>());
        adapter->OnRewardClose.Add(Core::Bind<&BannerAgain>());
        adapter->OnRewarded.Add(Core::Bind<&RewardEarned>());
        adapter->OnRewardClose.Add(Core::Bind<&RewardClosed>());
        adapter->OnRewardedLoaded.Add(Core::Bind<&RaiseRewardLoaded>());
        // The adapter takes its place before Ini, which may raise events at once; a handler that
        // walks adsOrder would otherwise miss it.
        IAdsWrapper* raw = adapter.get();
        s.adsOrder[i] = std::move(adapter);
        raw->Ini(s.NPA.value_or(false));
    }
}

// Gives the seconds required between interstitials, or a value below 1 that bars interstitials and
// banners alike. With delayAdsFirst 300, delayOneDay 86400 and a gap of 60, 200 s after the first
// run gives -1, 1000 s gives 120 and 90000 s gives 60. Fractions are cut before the doubling: a
// gap of 1.9 doubles to 2, and 0.5 becomes 0.
int AdsController::chengeDelayTime() {
    const State& s = S();
    const auto elapsed = Engine::UtcClock::Now() - s.firstRunData;
    auto wholeSeconds = [](float seconds) {
        return std::chrono::seconds(static_cast<long long>(std::trunc(seconds)));
    };
    if (elapsed < wholeSeconds(s.config.delayAdsFirst)) return -1;
    const int gap = static_cast<int>(std::trunc(s.config.DelayBetweenInterestitial()));
    if (elapsed < wholeSeconds(s.config.delayOneDay)) return 2 * gap;
    return gap;
}

bool AdsController::InvokeCheckCanShowAds() {
    // A copy: a predicate may add or remove vetoes.
    const std::vector<Check> checks = S().CheckCanShowBanner;
    // The first refusal ends the loop and an empty predicate counts as consent. A check removed by
    // an earlier predicate is still asked, because the copy keeps it.
    for (const Check& check : checks)
        if (check.predicate && !check.predicate()) return false;
    return true;
}

bool AdsController::ShowInterst() {
    if (!InvokeCheckCanShowAds()) return false;
    const int t = chengeDelayTime();
    if (t < 1) return false;
    State& s = S();
    if (RealTime() - s.timeLastShowInterstitial < t) return false;
    s.timeLastShowInterstitial = RealTime();
    HideBanner();
    for (const auto& adapter : s.adsOrder)
        if (adapter && adapter->ShowInterst()) return true;
    return false;
}

void AdsController::ShowBanner(BannerPos pos) {
    // Only the bar on ads matters here; the time since the last interstitial does not hold a
    // banner back.
    if (chengeDelayTime() < 1) return;
    if (!InvokeCheckCanShowAds()) return;
    for (const auto& adapter : S().adsOrder)
        if (adapter && adapter->ShowBanner(pos)) return;
}

void AdsController::ShowBanner() {
    if (auto* banner = MoreGames::BannerController::instance()) ShowBanner(banner->Pos());
}

void AdsController::HideBanner() {
    for (const auto& adapter : S().adsOrder)
        if (adapter) adapter->HideBanner();
}

void AdsController::ShowReward(std::function<void(bool)> callback) {
    State& s = S();
    // Stored before any adapter is asked, so a report raised during ShowReward already finds it.
    // It replaces a callback still waiting from an earlier call.
    s.rewardCallback = std::move(callback);
    for (const auto& adapter : s.adsOrder)
        if (adapter && adapter->ShowReward()) return;
}

bool AdsController::IsRewardExist() {
    for (const auto& adapter : S().adsOrder)
        if (adapter && adapter->IsRewardedExist()) return true;
    return false;
}

void AdsController::AddCheckShowAds(const void* owner, std::function<bool()> predicate) {
    S().CheckCanShowBanner.push_back({owner, std::move(predicate)});
}

void AdsController::DelCheckShowAds(const void* owner) {
    std::erase_if(S().CheckCanShowBanner, [owner](const Check& c) { return c.owner == owner; });
}

bool AdsController::IsMoreAdsUser() {
    return S().moreAdsUser;
}

// Leaves adsOrder alone, so until the next run the same index in Order() and Adapters() may stand
// for different sources.
void AdsController::SetAdsOrder(const std::vector<std::string>& ads) {
    S().orderAds = ads;
    OrderAds::Save(ads);
}

void AdsController::setDelayBetweenInterestitial(float val) {
    S().config.DelayBetweenInterestitial(val);
}

const std::vector<std::unique_ptr<IAdsWrapper>>& AdsController::Adapters() {
    return S().adsOrder;
}

const std::vector<std::string>& AdsController::Order() {
    return S().orderAds;
}

const ConfigAds& AdsController::Config() {
    return S().config;
}

// Takes effect only if set before Init, since IniSDKs asks the factory once per entry.
void AdsController::SetAdapterFactory(AdapterFactory factory) {
    S().factory = factory ? std::move(factory) : AdapterFactory(&AdsController::MakeAdapter);
}

void AdsController::ResetForTests() {
    // Destroys the adapters and clears isIniSdk, without which a second Init would build none.
    S() = State{};
}

}  // namespace Pelluca::Ads
