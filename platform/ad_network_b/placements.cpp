/*
 * Simulates an ad SDK that answers listener objects on the main thread. Initialize and the loads
 * settle their outcome at the call and post a job to the worker; the job queues a Report, which a
 * later Frame delivers before it moves the clock on. Show works only for a placement that a load
 * has marked ready, with one full-screen ad at a time for the whole network. Listeners are held as
 * plain pointers, so the owner calls Forget before destroying one; its queued reports are then
 * dropped, and later ones refused until that address is used in a new call.
 */
#include "platform/ad_network_b/placements.hpp"

#include <mutex>
#include <random>
#include <set>

#include "engine/world/weak.hpp"
#include "platform/ad_network/ad_draw.hpp"
#include "platform/ad_network/ad_network_host.hpp"
#include "platform/ad_network/ad_worker.hpp"
#include "platform/ad_network/test_ad_screen.hpp"
#include "platform/ad_network/test_banner.hpp"

namespace Platform::Placements {
namespace {

struct Report {
    const void* listener;  // null: not tied to a listener
    std::function<void()> deliver;
};

struct Sdk {
    std::mutex mutex;  // everything below but `banner`, which is main-thread only
    std::map<std::string, std::map<std::string, std::string>> metaData;
    std::vector<RequestRecord> requests;
    // One more than the first network's seed, so the two do not draw the same sequence: a seed of
    // 1 gives 1 there and 2 here.
    std::mt19937 random{AdsProfile::Current().seed + 1};
    // Each placement has its own counts, so failFirst and inventory apply to it alone, even where
    // several placements share one format profile.
    std::map<std::string, AdDraw> draws;  // by placement
    std::map<std::string, bool> ready;    // loaded and not shown yet, by placement
    std::vector<Report> reports;          // for the main thread
    // Addresses whose reports are dropped. An address leaves the set when it is used in a new
    // call, since a new listener may get the memory of a destroyed one.
    std::set<const void*> forgotten;
    bool initialized = false;
    bool showing = false;
    bool bannerLoaded = false;
    bool bannerLoading = false;
    Banner::Position position = Banner::Position::TopCenter;
    Engine::Weak<TestBanner> banner;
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
    return AdsProfile::Current().placements;
}

const bool registered = AdNetworkHost::AddFrameHook(&Frame);

// Any thread: queues a report for the main thread's next frame.
void Deliver(const void* listener, std::function<void()> deliver) {
    std::lock_guard lock(S().mutex);
    // Stops the reports of jobs that were still pending when the listener was forgotten.
    if (listener && S().forgotten.count(listener)) return;
    S().reports.push_back({listener, std::move(deliver)});
}

// The caller holds the mutex, which one thread cannot lock twice. Empty when no mode has been set.
std::string PrivacyModeLocked() {
    auto category = S().metaData.find("privacy");
    if (category == S().metaData.end()) return "";
    auto mode = category->second.find("mode");
    return mode == category->second.end() ? "" : mode->second;
}

// The profile of the format a placement serves, by its name.
const AdFormatProfile& FormatOf(const std::string& placement) {
    // The first match wins and case counts: "reward_banner" is rewarded, while "Reward_1" matches
    // neither word and is treated as an interstitial.
    if (placement.find("reward") != std::string::npos) return Profile().rewarded;
    if (placement.find("banner") != std::string::npos) return Profile().banner;
    return Profile().interstitial;
}

AdOutcome Request(const char* kind, const std::string& placement, const void* listener) {
    AdNetworkHost::Ensure();
    Sdk& s = S();
    std::lock_guard lock(s.mutex);
    s.forgotten.erase(listener);  // a listener that asks is alive
    s.requests.push_back({kind, placement, PrivacyModeLocked()});
    // The request is recorded, but nothing is drawn, so the random sequence of the other
    // placements does not shift.
    if (placement.empty()) return {false, 0, "Invalid placement: the name is empty"};
    return s.draws[placement].Next(FormatOf(placement), s.random);
}

}  // namespace

void SetMetaData(const MetaData& metaData) {
    std::lock_guard lock(S().mutex);
    // Merges into the category: a key given again is replaced, and keys from earlier calls stay.
    for (const auto& [key, value] : metaData.Entries())
        S().metaData[metaData.Category()][key] = value;
}

std::optional<std::string> GetMetaData(const std::string& category, const std::string& key) {
    std::lock_guard lock(S().mutex);
    auto c = S().metaData.find(category);
    if (c == S().metaData.end()) return std::nullopt;
    auto k = c->second.find(key);
    if (k == c->second.end()) return std::nullopt;
    return k->second;
}

void Initialize(const std::string& gameId, bool testMode, InitializationListener* listener) {
    AdNetworkHost::Ensure();
    {
        std::lock_guard lock(S().mutex);
        S().forgotten.erase(listener);
        S().requests.push_back({"initialize", gameId, PrivacyModeLocked()});
    }
    // Settled at the call, so a profile changed during the wait does not alter the result. An
    // empty game id fails whatever the profile says, and after the same delay.
    const bool fails = Profile().initFails || gameId.empty();
    Worker().Post(Worker().Now() + Profile().initSeconds, [listener, fails] {
        if (fails) {
            Deliver(listener, [listener] {
                listener->OnInitializationFailed(InitializationError::InternalError,
                                                 "The test network did not start");
            });
            return;
        }
        {
            // The lock ends with this block because Deliver takes the same mutex.
            std::lock_guard lock(S().mutex);
            S().initialized = true;
        }
        Deliver(listener, [listener] { listener->OnInitializationComplete(); });
    });
}

bool IsInitialized() {
    std::lock_guard lock(S().mutex);
    return S().initialized;
}

void Load(const std::string& placement, LoadListener* listener) {
    AdOutcome outcome = Request("load", placement, listener);
    Worker().Post(Worker().Now() + outcome.seconds, [placement, listener, outcome] {
        if (outcome.fill) {
            {
                std::lock_guard lock(S().mutex);
                // Marked before the report is queued, so a listener can call Show straight from
                // OnAdLoaded.
                S().ready[placement] = true;
            }
            Deliver(listener, [listener, placement] { listener->OnAdLoaded(placement); });
        } else {
            Deliver(listener, [listener, placement, outcome] {
                listener->OnAdFailedToLoad(placement, LoadError::NoFill, outcome.error);
            });
        }
    });
}

void Show(const std::string& placement, ShowListener* listener) {
    Sdk& s = S();
    std::string failure;
    ShowError error = ShowError::NotReady;
    {
        std::lock_guard lock(s.mutex);
        s.forgotten.erase(listener);
        s.requests.push_back({"show", placement, PrivacyModeLocked()});
        auto ready = s.ready.find(placement);
        // Checked first, so while an ad is open the answer is AlreadyShowing even for a placement
        // that is not ready.
        if (s.showing) {
            failure = "Another ad is showing";
            error = ShowError::AlreadyShowing;
        } else if (ready == s.ready.end() || !ready->second) {
            failure = "Placement " + placement + " is not ready";
        } else {
            // One load pays for one show. The mark is not given back when the screen cannot be
            // drawn, so the placement then needs a new load.
            ready->second = false;
            s.showing = true;
        }
    }
    if (failure.empty()) {
        TestAdScreen::Options options;
        options.network = "Test ad from the placements test network";
        options.rewarded = placement.find("reward") != std::string::npos;
        options.rewardSeconds = Profile().rewardSeconds;
        // Every full-screen ad of this network counts as completed once watched that long.
        options.onClosed = [placement, listener, watch = options.rewardSeconds](double open) {
            {
                std::lock_guard lock(S().mutex);
                S().showing = false;
            }
            // With 5 seconds to watch, closing at 5.0 counts as Completed and at 4.9 as Skipped.
            auto state =
                open >= watch ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
            Worker().Post(Worker().Now(), [placement, listener, state] {
                Deliver(listener, [listener, placement, state] {
                    listener->OnShowComplete(placement, state);
                });
            });
        };
        if (TestAdScreen::Open(std::move(options))) {
            // Queued while the ad is still open, so it is ahead of OnShowComplete, which is queued
            // only after the close.
            Deliver(listener, [listener, placement] { listener->OnShowStart(placement); });
            return;
        }
        {
            std::lock_guard lock(s.mutex);
            // No screen means no onClosed to clear the flag; left set, it would turn down later
            // shows as AlreadyShowing.
            s.showing = false;
        }
        failure = "The ad could not be drawn";
        error = ShowError::InternalError;
    }
    // Queued like a success, so the listener is not called from inside its own call of Show.
    Deliver(listener, [listener, placement, error, failure] {
        listener->OnShowFailure(placement, error, failure);
    });
}

void Forget(const void* listener) {
    std::lock_guard lock(S().mutex);
    // Entry and removal share one lock, so no report can slip in between: Deliver refuses later
    // ones, and Frame checks those it has already taken out of the queue.
    S().forgotten.insert(listener);
    std::erase_if(S().reports, [listener](const Report& r) { return r.listener == listener; });
}

namespace Banner {

void Load(const std::string& placement, LoadOptions options) {
    Sdk& s = S();
    // A call while a load is under way is ignored, and its callbacks do not run.
    if (s.bannerLoading) return;
    s.bannerLoading = true;
    AdOutcome outcome = Request("banner", placement, nullptr);
    Worker().Post(Worker().Now() + outcome.seconds, [outcome, options = std::move(options)] {
        // The flags change inside the report, on the thread that also reads them in Show and
        // IsLoaded. The null listener keeps Forget from dropping it, which would leave
        // bannerLoading set and block later loads.
        Deliver(nullptr, [outcome, options] {
            S().bannerLoading = false;
            if (outcome.fill) {
                S().bannerLoaded = true;
                if (options.loadCallback) options.loadCallback();
            } else if (options.errorCallback) {
                options.errorCallback(outcome.error);
            }
        });
    });
}

bool IsLoaded() {
    return S().bannerLoaded;
}

void SetPosition(Position position) {
    // Remembered for a strip that is made later; one that exists already moves at once.
    S().position = position;
    if (auto* view = S().banner.Get()) view->SetTop(position == Position::TopCenter);
}

void Show(const std::string& placement) {
    Sdk& s = S();
    if (!s.bannerLoaded) return;
    // The strip is made at the first Show after a load and used again until Hide(true) gives it
    // up.
    if (!s.banner)
        s.banner = TestBanner::Make("Test banner from the placements test network",
                                    s.position == Position::TopCenter);
    if (auto* view = s.banner.Get()) view->SetVisible(true);
}

void Hide(bool destroy) {
    Sdk& s = S();
    if (auto* view = s.banner.Get()) {
        view->SetVisible(false);
        if (destroy) view->Remove();
    }
    if (destroy) {
        s.banner = nullptr;
        // Destroying gives up the loaded ad too, so Show does nothing until another load has
        // filled; after a plain Hide it brings the same strip back.
        s.bannerLoaded = false;
    }
}

bool Visible() {
    auto* view = S().banner.Get();
    return view && view->Visible();
}

}  // namespace Banner

std::vector<RequestRecord> Requests() {
    std::lock_guard lock(S().mutex);
    return S().requests;
}

void Frame(double realTime) {
    std::vector<Report> reports;
    {
        std::lock_guard lock(S().mutex);
        // Taken out under the lock and delivered without it, so listeners may call Load, Show or
        // Forget; reports they cause wait for the next frame.
        reports.swap(S().reports);
    }
    for (const Report& report : reports) {
        {
            std::lock_guard lock(S().mutex);
            // Looked up again before each delivery, because an earlier report of the same batch
            // may have led to Forget for this listener.
            if (report.listener && S().forgotten.count(report.listener)) continue;
        }
        report.deliver();
    }
    // Comes last, so reports queued by jobs that fall due now are delivered in the next frame.
    Worker().Advance(realTime);
}

void ResetForTests() {
    // Joins the thread before the lock is taken, since a running job may need the mutex to finish.
    Worker().Reset();
    Sdk& s = S();
    std::lock_guard lock(s.mutex);
    s.metaData.clear();
    s.requests.clear();
    s.random.seed(AdsProfile::Current().seed + 1);
    s.draws.clear();
    s.ready.clear();
    s.reports.clear();
    s.forgotten.clear();
    // bannerLoading has to go as well: the job and report that would have cleared it are dropped
    // here, and Banner::Load would ignore further calls.
    s.initialized = s.showing = s.bannerLoaded = s.bannerLoading = false;
    s.position = Banner::Position::TopCenter;
    s.banner = nullptr;
}

}  // namespace Platform::Placements
