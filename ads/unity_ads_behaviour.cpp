/*
 * Receives the network's callbacks, writes a log line for each and passes them on as events, so
 * the adapter need not implement the SDK's listener interfaces. Create puts the component on its
 * own lasting object; the adapter then subscribes and hands it to the SDK as listener. It keeps no
 * ad state of its own, and on destruction it withdraws from the SDK.
 */
#include "ads/unity_ads_behaviour.hpp"

#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Pelluca::Ads {

NR_COMPONENT(UnityAdsBehaviour);

// Each call makes another object and listener; it does not look for an existing one, so the caller
// has to hold on to the result.
UnityAdsBehaviour* UnityAdsBehaviour::Create() {
    Engine::World* world = Engine::World::Current();
    if (!world) return nullptr;
    Engine::Object* object = world->CreateObject("unityBehavior");
    // Without this a scene change would destroy the listener while the network still reports to
    // it.
    world->KeepAcrossScenes(object);
    return object->AddComponent<UnityAdsBehaviour>();
}

void UnityAdsBehaviour::OnInitializationComplete() {
    Engine::Log::Info("!unityAds on Ini");
    OnIniRes.Invoke(true);
}

// Success and failure share one event, told apart by its flag. The reason for a failure goes to
// the log only.
void UnityAdsBehaviour::OnInitializationFailed(Platform::Placements::InitializationError,
                                               const std::string& message) {
    Engine::Log::Info("!unityAds on failed: " + message);
    OnIniRes.Invoke(false);
}

void UnityAdsBehaviour::OnAdLoaded(const std::string& placement) {
    // Subscribers run before the log line is written, so anything they log comes out ahead of it.
    OnAdsReady.Invoke(placement);
    Engine::Log::Info("!unityAdLoaded: " + placement);
}

void UnityAdsBehaviour::OnAdFailedToLoad(const std::string& placement,
                                         Platform::Placements::LoadError,
                                         const std::string& message) {
    OnAdsLoadFail.Invoke(placement);
    Engine::Log::Info("!unityAds failed: " + message);
}

// A click is only logged; no event carries it further.
void UnityAdsBehaviour::OnShowClick(const std::string& placement) {
    Engine::Log::Info("!unityAds showClick: " + placement);
}

void UnityAdsBehaviour::OnShowComplete(const std::string& placement, CompletionState state) {
    Engine::Log::Info("!unityAds ShowComplete: " + placement);
    // The state travels with the placement because the adapter grants a reward only for a
    // completed show.
    onClose.Invoke(placement, state);
}

void UnityAdsBehaviour::OnShowFailure(const std::string& placement, Platform::Placements::ShowError,
                                      const std::string& message) {
    Engine::Log::Info("!unityAds ShowFailure: " + message);
    onNotShow.Invoke(placement);
}

void UnityAdsBehaviour::OnShowStart(const std::string& placement) {
    Engine::Log::Info("!unityAds ShowStart: " + placement);
    OnShow.Invoke(placement);
}

void UnityAdsBehaviour::OnDestroy() {
    // Reports still under way for this listener are dropped, not delivered to freed memory.
    Platform::Placements::Forget(static_cast<Platform::Placements::InitializationListener*>(this));
    // The SDK knows this object under three listener types, so each registration is withdrawn
    // through its own base pointer.
    Platform::Placements::Forget(static_cast<Platform::Placements::LoadListener*>(this));
    Platform::Placements::Forget(static_cast<Platform::Placements::ShowListener*>(this));
}

}  // namespace Pelluca::Ads
