/*
 * Loads Google ads ahead of time, one interstitial, one rewarded ad and one banner view per place,
 * and shows them on request. Ini starts the first loads; a failed load goes to the RepeatRequest
 * scheduler, a good one stops its retries, and closing a full-screen ad asks for the next. SDK
 * callbacks may come on other threads, so they pass through OnMain before touching the adapter.
 * The Shared object is the sign of life: callbacks hold it weakly and do nothing once the adapter
 * is gone.
 */
#include "ads/google_ads.hpp"

#include "ads/repeat_request.hpp"
#include "engine/diag/log.hpp"

namespace Pelluca::Ads {

namespace Sdk = Platform::MobileAds;

namespace {

constexpr float kRetrySeconds = 60;
constexpr float kRetryFactor = 1.2f;

}  // namespace

GoogleAds::GoogleAds(std::string bannerID, std::string interstID, std::string rewardedID)
    : _bannerID(std::move(bannerID)),
      _interstID(std::move(interstID)),
      _rewardedID(std::move(rewardedID)) {}

GoogleAds::~GoogleAds() {
    for (auto& [pos, group] : _banners)
        if (group._bannerView) group._bannerView->Destroy();
}

// The token is checked when the action runs, not when it is queued, because the adapter may be
// destroyed in between. An action that captures this has to come through here.
void GoogleAds::OnMain(const std::weak_ptr<Shared>& alive, std::function<void()> action) {
    Sdk::MainThreadDispatcher::Enqueue([alive, action = std::move(action)] {
        if (alive.lock()) action();
    });
}

void GoogleAds::Repeat(const char* key, std::function<void()> request) {
    // The scheduler is held weakly; once it is gone a failed load is simply not retried.
    if (auto* scheduler = _repeatReq.Get()) scheduler->Repeat(key, true, std::move(request));
}

void GoogleAds::Stop(const char* key) {
    if (auto* scheduler = _repeatReq.Get()) scheduler->Stop(key);
}

void GoogleAds::Ini(bool PAAgree) {
    _PAAgree = PAAgree;
    Sdk::RequestConfiguration configuration;
    // Set before Initialize and the first requests, so that they all carry the tag. PAAgree is
    // stored but does not alter it.
    configuration.tagForChildDirectedTreatment = true;
    Sdk::SetRequestConfiguration(configuration);
    Sdk::Initialize([] {});
    _isIni = true;
    OnIni.Invoke(this, true);
    RepeatRequest* scheduler = RepeatRequest::Instance();
    _repeatReq = scheduler;
    // An empty identifier switches its format off: no retry entry and no request. The requests do
    // not wait for Initialize to report back.
    if (!_interstID.empty()) {
        if (scheduler) scheduler->Add("Interst", kRetrySeconds, kRetryFactor);
        RequestInterst();
    }
    if (!_rewardedID.empty()) {
        if (scheduler) scheduler->Add("Reward", kRetrySeconds, kRetryFactor);
        RequestRewarded();
    }
    if (!_bannerID.empty()) {
        if (scheduler) scheduler->Add("Banner", kRetrySeconds, kRetryFactor);
        // Only the top place is loaded ahead; the bottom one is requested by the first ShowBanner
        // that asks for it.
        RequestBanner(BannerPos::top);
    }
}

bool GoogleAds::IsInterstExist() const {
    return _interst && _interst->CanShowAd();
}

bool GoogleAds::IsRewardedExist() const {
    return _rewarderdAd && _rewarderdAd->CanShowAd();
}

// isLoaded has three states: empty while loading, true when ready, false after a failure.
// Comparing with true rejects the other two.
bool GoogleAds::IsBannerExist(BannerPos pos) const {
    auto group = _banners.find(pos);
    return group != _banners.end() && group->second.isLoaded == true;
}

bool GoogleAds::IsWaitBanner(BannerPos bannerPos) const {
    auto group = _banners.find(bannerPos);
    return group != _banners.end() && !group->second.isLoaded.has_value();
}

bool GoogleAds::IsWaitInterst() const {
    return _shared->interstWait;
}

void GoogleAds::RequestInterst() {
    // Repeated calls are harmless: nothing happens while an ad is ready or a load is running, so
    // the retry and the close handler can both call this.
    if (_interstID.empty() || IsInterstExist() || _shared->interstWait) return;
    _shared->interstWait = true;
    std::weak_ptr<Shared> alive = _shared;
    Sdk::InterstitialAd::Load(_interstID, Sdk::AdRequest{},
                              [this, alive](std::shared_ptr<Sdk::InterstitialAd> ad,
                                            std::optional<Sdk::LoadAdError> error) {
                                  auto shared = alive.lock();
                                  if (!shared) return;
                                  // The flag lives in Shared, so the locked pointer keeps it valid
                                  // here even if the adapter is being destroyed meanwhile.
                                  shared->interstWait = false;
                                  OnMain(alive,
                                         [this, ad, error] { HandleInterstLoad(ad, error); });
                              });
}

void GoogleAds::HandleInterstLoad(std::shared_ptr<Sdk::InterstitialAd> ad,
                                  std::optional<Sdk::LoadAdError> error) {
    if (error || !ad) {
        Engine::Log::Info("OnInterstadLoad err: " + (error ? error->message : std::string()));
        OnInterstFailLoaded.Invoke(this);
        Repeat("Interst", [this] { RequestInterst(); });
        return;
    }
    Stop("Interst");
    _interst = ad;
    std::weak_ptr<Shared> alive = _shared;
    // The handlers are set before OnLoadedInterst is raised, so a subscriber that shows the ad at
    // once still gets its reports. They capture the adapter and the token, not the ad, so the ad
    // does not keep itself alive.
    ad->OnAdFullScreenContentClosed = [this, alive] {
        OnMain(alive, [this] {
            OnInterstClose.Invoke(this);
            RequestInterst();
        });
    };
    ad->OnAdFullScreenContentFailed = [this, alive](const Sdk::AdError&) {
        OnMain(alive, [this] { OnInterstFailShow.Invoke(this); });
    };
    ad->OnAdFullScreenContentOpened = [this, alive] {
        OnMain(alive, [this] { OnInterstShow.Invoke(this); });
    };
    OnLoadedInterst.Invoke(this);
}

// True means that Show was called, not that the ad opened; opening or failure is reported later
// through OnInterstShow or OnInterstFailShow.
bool GoogleAds::ShowInterst() {
    if (!IsInterstExist()) return false;
    _interst->Show();
    return true;
}

void GoogleAds::RequestRewarded() {
    if (_rewardedID.empty() || IsRewardedExist() || _rewardWait) return;
    _rewardWait = true;
    std::weak_ptr<Shared> alive = _shared;
    Sdk::RewardedAd::Load(
        _rewardedID, Sdk::AdRequest{},
        [this, alive](std::shared_ptr<Sdk::RewardedAd> ad, std::optional<Sdk::LoadAdError> error) {
            OnMain(alive, [this, ad, error] { HandleRewardedLoad(ad, error); });
        });
}

void GoogleAds::HandleRewardedLoad(std::shared_ptr<Sdk::RewardedAd> ad,
                                   std::optional<Sdk::LoadAdError> error) {
    // Cleared on the main thread before anything else, or the retry's RequestRewarded would see a
    // load still running and return.
    _rewardWait = false;
    if (error || !ad) {
        Engine::Log::Info("OnInterstadLoad err: " + (error ? error->message : std::string()));
        OnFailLoadedRewarded.Invoke(this);
        Repeat("Reward", [this] { RequestRewarded(); });
        return;
    }
    Stop("Reward");
    _rewarderdAd = ad;
    std::weak_ptr<Shared> alive = _shared;
    ad->OnAdFullScreenContentClosed = [this, alive] {
        OnMain(alive, [this] {
            OnRewardClose.Invoke(this);
            RequestRewarded();
        });
    };
    ad->OnAdFullScreenContentFailed = [this, alive](const Sdk::AdError&) {
        OnMain(alive, [this] { OnFailShowReward.Invoke(this); });
    };
    ad->OnAdFullScreenContentOpened = [this, alive] {
        OnMain(alive, [this] { OnRewardShow.Invoke(this); });
    };
    OnRewardedLoaded.Invoke(this);
}

bool GoogleAds::ShowReward() {
    if (!IsRewardedExist()) return false;
    std::weak_ptr<Shared> alive = _shared;
    // The reward comes through this callback and the close through the handler set at loading. The
    // controller needs the reward first, as a close on its own answers false.
    _rewarderdAd->Show([this, alive] { OnMain(alive, [this] { OnRewarded.Invoke(this); }); });
    return true;
}

void GoogleAds::RequestBanner(BannerPos pos) {
    if (_bannerID.empty()) return;
    auto group = _banners.find(pos);
    // Only a load in progress blocks a new one; otherwise the place gets a fresh view and counts
    // as loading again.
    if (group != _banners.end() && !group->second.isLoaded.has_value()) return;
    auto view = Sdk::BannerView::Create(
        _bannerID, Sdk::StandardBanner,
        pos == BannerPos::top ? Sdk::AdPosition::Top : Sdk::AdPosition::Bottom);
    // Used only to tell views apart: a late report from a replaced view does not match the one in
    // the group and is ignored. Capturing the shared pointer would make the view own itself.
    const Sdk::BannerView* raw = view.get();
    std::weak_ptr<Shared> alive = _shared;
    view->OnBannerAdLoaded = [this, alive, pos, raw] {
        OnMain(alive, [this, pos, raw] { HandleBannerLoad(pos, raw); });
    };
    view->OnBannerAdLoadFailed = [this, alive, pos, raw](const Sdk::LoadAdError&) {
        OnMain(alive, [this, pos, raw] { HandleBannerFail(pos, raw); });
    };
    if (group != _banners.end()) {
        // A reload after a failure: the failed view leaves the screen for good.
        if (group->second._bannerView) group->second._bannerView->Destroy();
        group->second = BannerViewGroup(view, std::nullopt);
    } else {
        _banners.emplace(pos, BannerViewGroup(view, std::nullopt));
    }
    // The group is already in the map, so the report of this load finds its view.
    view->LoadAd(Sdk::AdRequest{});
    // Keeps the banner off the screen until ShowBanner asks for it.
    view->Hide();
}

void GoogleAds::HandleBannerLoad(BannerPos pos, const Sdk::BannerView* view) {
    auto group = _banners.find(pos);
    if (group == _banners.end() || group->second._bannerView.get() != view) return;  // replaced
    Stop("Banner");
    group->second.isLoaded = true;
    OnLoadedBanner.Invoke(this);
}

void GoogleAds::HandleBannerFail(BannerPos pos, const Sdk::BannerView* view) {
    auto group = _banners.find(pos);
    if (group == _banners.end() || group->second._bannerView.get() != view) return;
    Repeat("Banner", [this, pos] { RequestBanner(pos); });
    group->second.isLoaded = false;
    OnFailLoadedBanner.Invoke(this);
}

bool GoogleAds::ShowBanner(BannerPos bannerpos) {
    auto group = _banners.find(bannerpos);
    if (group == _banners.end()) {
        // Starts the load and refuses, so the controller moves on to the next source; this place
        // can serve a later call. A failed place is not requested here, since HandleBannerFail has
        // scheduled its retry.
        RequestBanner(bannerpos);
        return false;
    }
    if (group->second.isLoaded != true) return false;
    group->second._bannerView->Show();
    return true;
}

// Covers both places and leaves isLoaded as it is, so a loaded banner can be shown again without a
// new request.
void GoogleAds::HideBanner() {
    for (auto& [pos, group] : _banners)
        if (group._bannerView) group._bannerView->Hide();
}

}  // namespace Pelluca::Ads
