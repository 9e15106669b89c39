/*
 * Keeps one component in the current world and, at each update, passes the game's real time to a
 * list of plain function pointers in the order they were registered.
 */
#include "platform/ad_network/ad_network_host.hpp"

#include <vector>

#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Platform {
namespace {

// A function-local static, because networks register from initialisers in other source files,
// whose order against this file's is not fixed.
std::vector<AdNetworkHost::FrameHook>& Hooks() {
    static std::vector<AdNetworkHost::FrameHook> hooks;
    return hooks;
}

Engine::Weak<AdNetworkHost> current;

}  // namespace

NR_COMPONENT(AdNetworkHost);

AdNetworkHost* AdNetworkHost::Ensure() {
    if (AdNetworkHost* host = current.Get()) return host;
    Engine::World* world = Engine::World::Current();
    if (!world) return nullptr;
    Engine::Object* object = world->CreateObject("AdNetworks");
    world->KeepAcrossScenes(object);
    AdNetworkHost* host = object->AddComponent<AdNetworkHost>();
    current = host;
    return host;
}

bool AdNetworkHost::AddFrameHook(FrameHook hook) {
    Hooks().push_back(hook);
    return true;
}

double AdNetworkHost::RealTime() const {
    return GetWorld().GetTime().RealTime;
}

void AdNetworkHost::OnUpdate() {
    const double now = RealTime();
    for (FrameHook hook : Hooks()) hook(now);
}

}  // namespace Platform
