// Components: the behaviour attached to scene objects. The world calls the hooks below at fixed
// points of the frame (see World::RunFrame); a hook that throws is logged and the frame goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/world/routine.hpp"
#include "engine/world/weak.hpp"

namespace Engine {

class FieldList;
class Object;
class World;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    Object& Owner() const { return *_owner; }
    World& GetWorld() const;

    bool Enabled() const { return _enabled; }
    // Enabling or disabling calls OnEnable/OnDisable while the object is active in the hierarchy.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroying() const { return _destroyRequested; }

    // The name the component is registered under ("" for unregistered types).
    const std::string& TypeName() const;

    // Declares the fields that templates fill and records write: `f("_speed", _speed);`.
    // Constructors do no work beyond defaults, so the loader can make a scratch copy to check.
    virtual void Fields(FieldList& fields) {}

    // Runs `routine` up to its first wait; it stops with this component (see routine.hpp).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

protected:
    friend class World;

    // Once, when the component first exists on an object that is active in the hierarchy.
    // For a template copy: after the whole tree has been built and its fields filled.
    virtual void OnCreate() {}
    // Whenever the component becomes enabled on an active object (after OnCreate the first time).
    virtual void OnEnable() {}
    // Whenever it stops being enabled and active, and before OnDestroy.
    virtual void OnDisable() {}
    // Once, before its first OnUpdate, at step 4 of the first frame it is enabled and active.
    virtual void OnStart() {}
    // Every frame, in creation order (step 4).
    virtual void OnUpdate();
    // Every frame after all updates and frame routines (step 6).
    virtual void OnLateUpdate();
    // Every physics step, before the physics world steps (step 2).
    virtual void OnFixedUpdate();
    // (The three bodies above tell the world that a type has no such hook, so it stops calling
    // them; an override must not call them.)
    // When its destruction takes effect (end of the frame it was requested in).
    virtual void OnDestroy() {}

private:
    friend class Object;
    Object* _owner = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _enableNotified = false;  // OnEnable has run without a matching OnDisable
    bool _started = false;
    bool _destroyRequested = false;
    bool _tornDown = false;  // OnDestroy has run
    // The per-frame hooks this type may have; a bit goes when the hook's empty default body runs.
    enum : std::uint8_t { TickUpdate = 1, TickLateUpdate = 2, TickFixedUpdate = 4, TickAll = 7 };
    std::uint8_t _ticks = TickAll;
    std::size_t _slot = 0;      // index in the world's creation-order list
    std::size_t _tickSlot = 0;  // index in the world's list of components with per-frame hooks
};

}  // namespace Engine

// Objects and components refer to each other; object.hpp also defines GetComponent above.
#include "engine/world/object.hpp"
