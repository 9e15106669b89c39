/*
 * Simulates an ad SDK whose results come back on a worker thread. A load records its request and
 * draws the outcome at once on the caller's thread, then posts the callback for the current clock
 * plus the drawn delay. Showing goes through Present, which opens the shared test screen and posts
 * the screen's events to the worker too. Frame closes the circle: it runs the actions handed to
 * MainThreadDispatcher, then moves the worker's clock on. Callbacks and actions run without the
 * mutex, so they may call back into the network.
 */
#include "platform/ad_network_a/mobile_ads.hpp"

#include <atomic>
#include <mutex>
#include <random>

#include "engine/world/weak.hpp"
#include "platform/ad_network/ad_draw.hpp"
#include "platform/ad_network/ad_network_host.hpp"
#include "platform/ad_network/ad_worker.hpp"
#include "platform/ad_network/test_ad_screen.hpp"
#include "platform/ad_network/test_banner.hpp"

namespace Platform::MobileAds {
namespace {

constexpr const char* kLabel = "Test ad from the mobile ads test network";

struct Sdk {
    std::mutex mutex;  // everything below; the worker has its own
    RequestConfiguration configuration;
    std::vector<RequestRecord> requests;
    // Seeded at the first call of S(); a seed set in the profile after that takes effect only
    // through ResetForTests.
    std::mt19937 random{AdsProfile::Current().seed};
    AdDraw interstitial, rewarded, banner;
    std::vector<std::function<void()>> mainThread;
    bool initialized = false;
};

Sdk& S() {
    static Sdk sdk;
    return sdk;
}

AdWorker& Worker() {
    static AdWorker worker;
    return worker;
}

const AdNetworkProfile& Profile() {
    return AdsProfile::Current().mobileAds;
}

// Wanted for its initialiser, which puts Frame on the host's list without touching the profile or
// the Sdk state.
const bool registered = AdNetworkHost::AddFrameHook(&Frame);

// Records the request and draws its outcome.
AdOutcome Request(const char* format, const std::string& unit, AdDraw& draw,
                  const AdFormatProfile& profile) {
    // Without a host no frame would move the worker's clock, and the answer to a delayed load
    // would not come.
    AdNetworkHost::Ensure();
    Sdk& s = S();
    std::lock_guard lock(s.mutex);
    s.requests.push_back({format, unit, s.configuration.tagForChildDirectedTreatment});
    // Returns before the draw, so an empty unit leaves the counts and the random sequence as they
    // were. The delay of 0 makes the error due at once.
    if (unit.empty()) return {false, 0, "Invalid request: the ad unit is empty"};
    return draw.Next(profile, s.random);
}

template <class Ad>
void LoadFullScreen(const char* format, const std::string& unit, AdDraw& draw,
                    const AdFormatProfile& profile,
                    std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)> callback) {
    AdOutcome outcome = Request(format, unit, draw, profile);
    // With the clock at 10.0 and a drawn delay of 1.5 the job is due at 11.5 and runs in the first
    // frame whose real time has reached that.
    Worker().Post(Worker().Now() + outcome.seconds, [outcome, callback = std::move(callback)] {
        if (outcome.fill)
            callback(std::make_shared<Ad>(), std::nullopt);
        else
            callback(nullptr, LoadAdError{outcome.error});
    });
}

}  // namespace

void SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard lock(S().mutex);
    S().configuration = configuration;
}

void Initialize(std::function<void()> onComplete) {
    AdNetworkHost::Ensure();
    Worker().Post(Worker().Now() + Profile().initSeconds, [onComplete = std::move(onComplete)] {
        {
            std::lock_guard lock(S().mutex);
            // Set before onComplete, so the callback sees IsInitialized() as true; the lock ends
            // first because IsInitialized and Enqueue take the same mutex.
            S().initialized = true;
        }
        if (onComplete) onComplete();
    });
}

bool IsInitialized() {
    std::lock_guard lock(S().mutex);
    return S().initialized;
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    std::lock_guard lock(S().mutex);
    S().mainThread.push_back(std::move(action));
}

std::vector<RequestRecord> Requests() {
    std::lock_guard lock(S().mutex);
    return S().requests;
}

void FullScreenAd::Present(bool rewarded, std::function<void()> onReward) {
    // The ad must be owned by a shared_ptr, or shared_from_this throws. The reports hold it
    // weakly: an ad let go before its report runs gets no event and is not kept alive for it.
    std::weak_ptr<FullScreenAd> self = shared_from_this();
    auto post = [self](auto report) {
        // Due at the current clock, so the worker runs it without waiting for a frame, and reports
        // posted at the same clock keep their order.
        Worker().Post(Worker().Now(), [self, report] {
            if (auto ad = self.lock()) report(*ad);
        });
    };
    if (_shown) {
        post([](FullScreenAd& ad) {
            if (ad.OnAdFullScreenContentFailed)
                ad.OnAdFullScreenContentFailed({"The ad has already been shown"});
        });
        return;
    }
    // Set before the screen is opened, so an ad that cannot be drawn is used up as well and a new
    // one has to be loaded.
    _shown = true;
    TestAdScreen::Options options;
    options.network = kLabel;
    options.rewarded = rewarded;
    options.rewardSeconds = Profile().rewardSeconds;
    // Not tied to the ad object, unlike the events: the reward is still reported when the ad has
    // been let go meanwhile.
    if (onReward) options.onReward = [onReward] { Worker().Post(Worker().Now(), onReward); };
    options.onClosed = [post](double) {
        post([](FullScreenAd& ad) {
            if (ad.OnAdFullScreenContentClosed) ad.OnAdFullScreenContentClosed();
        });
    };
    if (!TestAdScreen::Open(std::move(options))) {
        post([](FullScreenAd& ad) {
            if (ad.OnAdFullScreenContentFailed)
                ad.OnAdFullScreenContentFailed({"The ad could not be drawn"});
        });
        return;
    }
    // The reward and the close are posted later, by the screen's update and its destruction, so
    // the opened event is ahead of them.
    post([](FullScreenAd& ad) {
        if (ad.OnAdFullScreenContentOpened) ad.OnAdFullScreenContentOpened();
    });
}

void InterstitialAd::Load(const std::string& unit, const AdRequest&, LoadCallback callback) {
    LoadFullScreen<InterstitialAd>("interstitial", unit, S().interstitial, Profile().interstitial,
                                   std::move(callback));
}

void InterstitialAd::Show() {
    Present(false, nullptr);
}

void RewardedAd::Load(const std::string& unit, const AdRequest&, LoadCallback callback) {
    LoadFullScreen<RewardedAd>("rewarded", unit, S().rewarded, Profile().rewarded,
                               std::move(callback));
}

void RewardedAd::Show(std::function<void()> onRewardEarned) {
    Present(true, std::move(onRewardEarned));
}

struct BannerView::Strip {
    // Written by the worker when a load fills and read by the main thread, hence atomic.
    std::atomic<bool> loaded{false};
    Engine::Weak<TestBanner> view;  // main thread only
};

std::shared_ptr<BannerView> BannerView::Create(const std::string& unit, AdSize,
                                               AdPosition position) {
    // Must be owned by a shared_ptr before LoadAd, which takes a weak pointer to it for the
    // pending job.
    auto banner = std::make_shared<BannerView>(unit, position);
    banner->_strip = std::make_shared<Strip>();
    banner->_strip->view = TestBanner::Make("Test banner from the mobile ads test network",
                                            position == AdPosition::Top);
    return banner;
}

BannerView::~BannerView() {
    Destroy();
}

void BannerView::LoadAd(const AdRequest&) {
    AdOutcome outcome = Request("banner", _unit, S().banner, Profile().banner);
    std::weak_ptr<BannerView> self = weak_from_this();
    std::shared_ptr<Strip> strip = _strip;
    Worker().Post(Worker().Now() + outcome.seconds, [self, strip, outcome] {
        auto banner = self.lock();
        if (!banner) return;
        if (outcome.fill) {
            // Set before the event, so a handler that hands Show to the main thread finds the
            // strip loaded.
            strip->loaded = true;
            if (banner->OnBannerAdLoaded) banner->OnBannerAdLoaded();
        } else if (banner->OnBannerAdLoadFailed) {
            banner->OnBannerAdLoadFailed({outcome.error});
        }
    });
}

void BannerView::Show() {
    // A call before the load has filled is not remembered; Show has to be called again afterwards.
    if (!_strip || !_strip->loaded) return;
    if (auto* view = _strip->view.Get()) view->SetVisible(true);
}

void BannerView::Hide() {
    if (!_strip) return;
    if (auto* view = _strip->view.Get()) view->SetVisible(false);
}

void BannerView::Destroy() {
    if (!_strip) return;
    if (auto* view = _strip->view.Get()) view->Remove();
    // A second call finds no view and does nothing, which the destructor relies on after an
    // explicit Destroy.
    _strip->view = nullptr;
}

bool BannerView::Visible() const {
    auto* view = _strip ? _strip->view.Get() : nullptr;
    return view && view->Visible();
}

bool BannerView::Loaded() const {
    return _strip && _strip->loaded;
}

void Frame(double realTime) {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(S().mutex);
        // Swapped out under the lock and run without it, so an action may call Enqueue; what it
        // adds waits for the next frame.
        actions.swap(S().mainThread);
    }
    for (auto& action : actions) action();
    // Comes after the actions, so whatever the callbacks enqueue during this Advance runs on the
    // main thread one frame later.
    Worker().Advance(realTime);
}

void ResetForTests() {
    // Stops the thread before the lock is taken: a job still running may need this mutex to
    // finish, and none can write to the state once it is cleared.
    Worker().Reset();
    Sdk& s = S();
    std::lock_guard lock(s.mutex);
    s.configuration = {};
    s.requests.clear();
    s.random.seed(AdsProfile::Current().seed);
    s.interstitial = s.rewarded = s.banner = AdDraw{};
    s.mainThread.clear();
    s.initialized = false;
}

}  // namespace Platform::MobileAds
