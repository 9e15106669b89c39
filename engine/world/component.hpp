// Components: the behaviour attached to scene objects. The world calls the hooks below at fixed
// points of the frame (see World::RunFrame); a hook that throws is logged and the frame goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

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
    // How log lines name it: "Rigidbody on 'Car'" (an unregistered type by its C++ name).
    std::string Label() const;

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
    virtual void OnUpdate() {}
    // Every frame after all updates and frame routines (step 6).
    virtual void OnLateUpdate() {}
    // Every physics step, before the physics world steps (step 2).
    virtual void OnFixedUpdate() {}
    // (The world calls these three only on components whose type overrides them, as decided
    // when the component is made: see FrameHooks below.)
    // When its destruction takes effect (end of the frame it was requested in).
    virtual void OnDestroy() {}

private:
    friend class Object;
    friend struct FrameHooks;
    Object* _owner = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _enableNotified = false;  // OnEnable has run without a matching OnDisable
    bool _started = false;
    bool _destroyRequested = false;
    bool _tornDown = false;  // OnDestroy has run
    // The per-frame hooks its type overrides.
    enum : std::uint8_t { TickUpdate = 1, TickLateUpdate = 2, TickFixedUpdate = 4 };
    std::uint8_t _ticks = 0;
    std::size_t _slot = 0;      // index in the world's creation-order list
    std::size_t _tickSlot = 0;  // index in the world's list of components with per-frame hooks
};

// Which per-frame hooks a component type overrides, from the types of its member pointers: a
// hook the type does not override still names Component's own. Object::AddComponent<T>,
// MakeComponent<T> and the registry's factories mark what they make; most types have none, and
// the world never visits those in its frame loops.
struct FrameHooks {
    template <class T>
    static constexpr std::uint8_t Of();
    template <class T>
    static void Mark(T& component) {
        static_cast<Component&>(component)._ticks = Of<T>();
    }

private:
    // Seen from a class derived from T, T's protected overrides can be named.
    template <class T>
    struct Probe : T {
        using Default = void (Component::*)();
        static constexpr bool Update = !std::is_same_v<decltype(&Probe::OnUpdate), Default>;
        static constexpr bool LateUpdate = !std::is_same_v<decltype(&Probe::OnLateUpdate), Default>;
        static constexpr bool FixedUpdate =
            !std::is_same_v<decltype(&Probe::OnFixedUpdate), Default>;
    };
};

template <class T>
constexpr std::uint8_t FrameHooks::Of() {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(!std::is_final_v<T>, "a component type cannot be final: its hooks are probed");
    using P = Probe<T>;
    return static_cast<std::uint8_t>((P::Update ? Component::TickUpdate : 0) |
                                     (P::LateUpdate ? Component::TickLateUpdate : 0) |
                                     (P::FixedUpdate ? Component::TickFixedUpdate : 0));
}

// A new component whose per-frame hooks are known, for Object::AddComponent(unique_ptr).
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    FrameHooks::Mark(*component);
    return component;
}

}  // namespace Engine

// Objects and components refer to each other; object.hpp also defines GetComponent above.
#include "engine/world/object.hpp"
