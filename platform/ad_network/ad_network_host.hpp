// Where the simulated ad networks meet the frame: a component on the object "AdNetworks",
// kept across scenes, made by the first network that starts. Every frame (step 4, before the
// scene's components, as it is made at start-up) it calls each network's frame hook with the
// game's real time: a network delivers what it queued for the main thread, then moves its
// background thread's clock on.
#pragma once

#include <functional>

#include "engine/world/component.hpp"

namespace Platform {

class AdNetworkHost : public Engine::Component {
public:
    using FrameHook = void (*)(double realTime);

    // The host of the current world, made when missing; null without a world.
    static AdNetworkHost* Ensure();
    // Registered once per network, from its own source file.
    static bool AddFrameHook(FrameHook hook);

    // Real seconds since the world began (the networks' clock).
    double RealTime() const;

protected:
    void OnUpdate() override;
};

}  // namespace Platform
