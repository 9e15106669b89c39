// The listener of the "placements" network: a component on the object "unityBehavior", kept
// across scenes, that takes the network's initialisation, load and show reports (on the main
// thread), logs each and forwards it through its own events to the adapter.
#pragma once

#include <string>

#include "ads/ads_event.hpp"
#include "engine/world/component.hpp"
#include "platform/ad_network_b/placements.hpp"

namespace Pelluca::Ads {

class UnityAdsBehaviour : public Engine::Component,
                          public Platform::Placements::InitializationListener,
                          public Platform::Placements::LoadListener,
                          public Platform::Placements::ShowListener {
public:
    using CompletionState = Platform::Placements::ShowCompletionState;

    AdsEvent<std::string> OnShow;                    // a show started
    AdsEvent<std::string, CompletionState> onClose;  // a show completed
    AdsEvent<std::string> onNotShow;                 // a show failed
    AdsEvent<bool> OnIniRes;                         // the start finished, true on success
    AdsEvent<std::string> OnAdsReady;                // a placement loaded
    AdsEvent<std::string> OnAdsLoadFail;             // a placement failed to load

    // A new listener on a new object "unityBehavior", kept across scenes; null without a world.
    static UnityAdsBehaviour* Create();

    void OnInitializationComplete() override;
    void OnInitializationFailed(Platform::Placements::InitializationError error,
                                const std::string& message) override;
    void OnAdLoaded(const std::string& placement) override;
    void OnAdFailedToLoad(const std::string& placement, Platform::Placements::LoadError error,
                          const std::string& message) override;
    void OnShowFailure(const std::string& placement, Platform::Placements::ShowError error,
                       const std::string& message) override;
    void OnShowStart(const std::string& placement) override;
    void OnShowClick(const std::string& placement) override;
    void OnShowComplete(const std::string& placement, CompletionState state) override;

protected:
    void OnDestroy() override;
};

}  // namespace Pelluca::Ads
