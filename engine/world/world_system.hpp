// A world system is a piece of the host that takes part in every frame at a fixed point:
// physics, input, pointer routing, drawing, scene loading. Systems are called in the order
// they were added; each hook documents the step of World::RunFrame it belongs to.
#pragma once

namespace Engine {

class Object;
class World;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;

    // Before step 1: a loaded scene may replace the current one here.
    virtual void OnFrameStart(World& world) {}
    // Step 1: read OS or scripted events into the input state.
    virtual void OnInput(World& world) {}
    // Step 2, once per physics step owed, after every component's OnFixedUpdate: advance the
    // simulation by `seconds` (always Time::FixedDeltaTime) and hand out the contacts gathered.
    virtual void OnPhysicsStep(World& world, double seconds) {}
    // Step 3: route pointer events to the UI.
    virtual void OnPointer(World& world) {}
    // Step 8: draw the scene, the UI and the overlay.
    virtual void OnDraw(World& world) {}
    // When an object's destruction takes effect, before its memory goes.
    virtual void OnObjectDestroyed(World& world, Object& object) {}
};

}  // namespace Engine
