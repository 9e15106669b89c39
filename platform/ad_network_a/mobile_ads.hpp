// The first simulated ad network, a "mobile ads" SDK addressed by ad unit identifiers. Loads
// take the time the profile gives and complete on the network's own thread; so do the
// full-screen events, the reward and the banner events. Whoever touches game state from them
// hands the work to MainThreadDispatcher first. Every load carries the tags of the global
// request configuration, recorded in Requests().
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {
class TestBanner;
}

namespace Platform::MobileAds {

struct RequestConfiguration {
    bool tagForChildDirectedTreatment = false;
};
void SetRequestConfiguration(const RequestConfiguration& configuration);

// An ad request; the global configuration's tags go with it.
struct AdRequest {};

struct LoadAdError {
    std::string message;
};
struct AdError {
    std::string message;
};

// Starts the network; `onComplete` runs on the network's thread once it has started.
void Initialize(std::function<void()> onComplete);
bool IsInitialized();

// Runs actions on the main thread during the next frame, in the order handed over. Any thread.
class MainThreadDispatcher {
public:
    static void Enqueue(std::function<void()> action);
};

// What each load asked for, in order: "interstitial", "rewarded" or "banner", the unit and
// whether the child-directed tag was set.
struct RequestRecord {
    std::string format;
    std::string unit;
    bool childDirected = false;
};
std::vector<RequestRecord> Requests();

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    // Set before Show; called on the network's thread.
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;

    // Loaded and not shown yet (an ad shows once). Main thread.
    bool CanShowAd() const { return !_shown; }

protected:
    void Present(bool rewarded, std::function<void()> onReward);

private:
    bool _shown = false;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
    // Exactly one call of `callback`, on the network's thread: the ad, or an error.
    static void Load(const std::string& unit, const AdRequest& request, LoadCallback callback);
    // Main thread. Opened, then closed once the player closes it; failed when it cannot show.
    void Show();
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& unit, const AdRequest& request, LoadCallback callback);
    // Main thread; `onRewardEarned` runs on the network's thread once the ad has been watched
    // long enough, before the close.
    void Show(std::function<void()> onRewardEarned);
};

struct AdSize {
    int width, height;  // density-independent units
};
inline constexpr AdSize StandardBanner{320, 50};
enum class AdPosition { Top, Bottom };

// A banner view: hidden until shown, loads on request. Main thread, apart from its events.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(const std::string& unit, AdSize size,
                                              AdPosition position);
    ~BannerView();

    // Set before LoadAd; called on the network's thread.
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const LoadAdError&)> OnBannerAdLoadFailed;

    void LoadAd(const AdRequest& request);
    // Shows the strip once it has loaded.
    void Show();
    void Hide();
    // Takes the strip off the screen for good.
    void Destroy();
    bool Visible() const;
    bool Loaded() const;
    AdPosition Position() const { return _position; }

    BannerView(std::string unit, AdPosition position)
        : _unit(std::move(unit)), _position(position) {}

private:
    std::string _unit;
    AdPosition _position;
    struct Strip;
    std::shared_ptr<Strip> _strip;
};

// Back to an unstarted network: pending work dropped, the thread stopped, counts cleared and
// the draws started again from the current profile's seed.
void ResetForTests();
// The frame hook (see AdNetworkHost): actions for the main thread, then the clock.
void Frame(double realTime);

}  // namespace Platform::MobileAds
