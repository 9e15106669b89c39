/*
 * Drives the network's start, loads and shows, and turns its reports into the adapter's events.
 * Ini attaches the handlers to a listener component and starts the network; the initialisation
 * report then requests the two full-screen placements. Load and show reports come back through the
 * listener, update the readiness kept in _exist, and are passed on according to the placement's
 * name. Banners go another way: their loaded state is asked of the SDK, and RequestBanner supplies
 * its own callbacks.
 */
#include "ads/unity_ads.hpp"

#include "engine/diag/log.hpp"

namespace Pelluca::Ads {

namespace Sdk = Platform::Placements;

UnityAds::UnityAds(std::string gameID, std::string bannerName, std::string interstName,
                   std::string rewardName)
    : _gameID(std::move(gameID)),
      _bannerName(std::move(bannerName)),
      _interstName(std::move(interstName)),
      _rewardedName(std::move(rewardName)) {}

// The listener sits on an object kept across scenes and can outlive this adapter, so each handler
// bound to `this` is taken off again. The list must match the one in Ini; a handler left behind
// would be called on a destroyed adapter.
UnityAds::~UnityAds() {
    if (auto* behaviour = _untiyAdsBehavior.Get()) {
        behaviour->onClose.Remove(Core::Bind<&UnityAds::OnClose>(this));
        behaviour->onNotShow.Remove(Core::Bind<&UnityAds::OnNotShow>(this));
        behaviour->OnAdsLoadFail.Remove(Core::Bind<&UnityAds::OnLoadFail>(this));
        behaviour->OnAdsReady.Remove(Core::Bind<&UnityAds::OnReady>(this));
        behaviour->OnShow.Remove(Core::Bind<&UnityAds::OnShowStarted>(this));
        behaviour->OnIniRes.Remove(Core::Bind<&UnityAds::OnInitialised>(this));
    }
}

void UnityAds::Ini(bool) {
    // A repeated call keeps a living listener, so the handlers are not added twice. If its object
    // has gone, the weak reference is empty and a new listener is made.
    if (!_untiyAdsBehavior) {
        UnityAdsBehaviour* behaviour = UnityAdsBehaviour::Create();
        // With no world there is no listener and the network is not started; a later call can try
        // again.
        if (!behaviour) return;
        _untiyAdsBehavior = behaviour;
        behaviour->onClose.Add(Core::Bind<&UnityAds::OnClose>(this));
        behaviour->onNotShow.Add(Core::Bind<&UnityAds::OnNotShow>(this));
        behaviour->OnAdsLoadFail.Add(Core::Bind<&UnityAds::OnLoadFail>(this));
        behaviour->OnAdsReady.Add(Core::Bind<&UnityAds::OnReady>(this));
        behaviour->OnShow.Add(Core::Bind<&UnityAds::OnShowStarted>(this));
        behaviour->OnIniRes.Add(Core::Bind<&UnityAds::OnInitialised>(this));
    }
    // The privacy setting is handed over before Initialize, so it is in place when the network
    // starts.
    Sdk::MetaData privacy("privacy");
    privacy.Set("mode", "app");
    Sdk::SetMetaData(privacy);
    Sdk::Initialize(_gameID, false, _untiyAdsBehavior.Get());
}

bool UnityAds::IsIni() const {
    return Sdk::IsInitialized();
}

bool UnityAds::IsBannerExist(BannerPos) const {
    return Sdk::Banner::IsLoaded();
}

bool UnityAds::IsReady(const std::string& key) const {
    auto entry = _exist.find(key);
    // An unknown name and an entry without a value both count as not ready. Looking up with find
    // keeps a mere question from adding an entry.
    return entry != _exist.end() && entry->second == true;
}

void UnityAds::IsReadySet(const std::string& key, bool val) {
    _exist[key] = val;
}

bool UnityAds::IsWait(const std::string& key) const {
    auto entry = _exist.find(key);
    return entry != _exist.end() && !entry->second.has_value();
}

void UnityAds::OnInitialised(bool ok) {
    // Subscribers hear the result before any load is requested. A placement with an empty name is
    // left out.
    OnIni.Invoke(this, ok);
    if (!_interstName.empty()) RequestInterst();
    if (!_rewardedName.empty()) RequestRewarded();
}

void UnityAds::RequestInterst() {
    if (IsReady(_interstName) || IsWaitInterst()) return;
    Sdk::Load(_interstName, _untiyAdsBehavior.Get());
}

void UnityAds::RequestRewarded() {
    if (IsReady(_rewardedName) || IsWaitRewarded()) return;
    Sdk::Load(_rewardedName, _untiyAdsBehavior.Get());
}

void UnityAds::OnReady(const std::string& placement) {
    // Readiness is stored before the event, so a subscriber may call ShowInterst or ShowReward
    // straight from it.
    IsReadySet(placement, true);
    if (placement == _bannerName)
        OnLoadedBanner.Invoke(this);
    else if (placement == _interstName)
        OnLoadedInterst.Invoke(this);
    else if (placement == _rewardedName)
        OnRewardedLoaded.Invoke(this);
}

void UnityAds::OnLoadFail(const std::string& placement) {
    IsReadySet(placement, false);
    if (placement == _bannerName)
        OnFailLoadedBanner.Invoke(this);
    else if (placement == _interstName)
        OnInterstFailLoaded.Invoke(this);
    else if (placement == _rewardedName)
        OnFailLoadedRewarded.Invoke(this);
}

void UnityAds::OnShowStarted(const std::string& placement) {
    if (placement == _interstName)
        OnInterstShow.Invoke(this);
    else if (placement == _rewardedName)
        OnRewardShow.Invoke(this);
}

void UnityAds::OnNotShow(const std::string& placement) {
    // Any name other than the rewarded placement's is reported as an interstitial failure.
    IsReadySet(placement, false);
    if (placement == _rewardedName)
        OnFailShowReward.Invoke(this);
    else
        OnInterstFailShow.Invoke(this);
}

void UnityAds::OnClose(const std::string& placement, UnityAdsBehaviour::CompletionState state) {
    // Cleared before the events, because the Request methods return early while the placement
    // counts as ready; a subscriber asking for a new load from its close handler would otherwise
    // be turned away.
    IsReadySet(placement, false);
    if (placement == _rewardedName) {
        // The reward is announced before the close, and only for a completed show; one ended in
        // another state raises the close event alone.
        if (state == UnityAdsBehaviour::CompletionState::Completed) OnRewarded.Invoke(this);
        OnRewardClose.Invoke(this);
    } else {
        OnInterstClose.Invoke(this);
    }
}

// True means the show was requested, not that it appeared; the outcome arrives later through
// OnShowStarted, OnNotShow or OnClose.
bool UnityAds::ShowInterst() {
    if (!IsReady(_interstName)) return false;
    Sdk::Show(_interstName, _untiyAdsBehavior.Get());
    return true;
}

bool UnityAds::ShowReward() {
    if (!IsReady(_rewardedName)) return false;
    Sdk::Show(_rewardedName, _untiyAdsBehavior.Get());
    return true;
}

bool UnityAds::ShowBanner(BannerPos bannerpos) {
    if (!Sdk::Banner::IsLoaded()) return false;
    // The position is chosen before Show; every value other than top puts the banner at the
    // bottom.
    Sdk::Banner::SetPosition(bannerpos == BannerPos::top ? Sdk::Banner::Position::TopCenter
                                                         : Sdk::Banner::Position::BottomCenter);
    Sdk::Banner::Show(_bannerName);
    return true;
}

void UnityAds::HideBanner() {
    Sdk::Banner::Hide(false);
}

void UnityAds::RequestBanner(BannerPos pos) {
    if (Sdk::Banner::IsLoaded() || IsWaitBanner(pos)) return;
    Sdk::Banner::LoadOptions options;
    // These callbacks raise the adapter's events directly and leave _exist untouched.
    options.loadCallback = [this] { OnLoadedBanner.Invoke(this); };
    options.errorCallback = [this](const std::string& message) {
        OnFailLoadedBanner.Invoke(this);
        Engine::Log::Info("ADS! Unity banner not loaded " + message);
    };
    Sdk::Banner::Load(_bannerName, std::move(options));
}

}  // namespace Pelluca::Ads
