// The World owns every scene object, component, routine and system, and the one function that
// owns the frame order, RunFrame. The most recently made world that is still alive is
// World::Current(), through which the game's static facades reach the running scene; when it
// dies the one made before it is current again, whichever order worlds die in.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/world/component.hpp"
#include "engine/world/object.hpp"
#include "engine/world/routine.hpp"
#include "engine/world/time.hpp"
#include "engine/world/world_system.hpp"

namespace Engine {

class World {
public:
    World();
    // A world that does not become World::Current(): loaders build scratch copies in one.
    struct Detached {};
    explicit World(Detached);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    RoutineScheduler& Routines() { return _routines; }

    // A new active object at the origin, last among its siblings.
    Object* CreateObject(std::string name, Object* parent = nullptr);
    // Requests destruction; it takes effect at step 7 of this frame (or at the next flush).
    void Destroy(Object* object);
    void Destroy(Component* component);
    // Makes destruction requested so far take effect now (the frame calls it at step 7).
    void FlushDestruction();
    // Moves the object to the root (if it is not there) and lets it survive scene changes.
    void KeepAcrossScenes(Object* object);
    // Destroys at once every root object that is not kept across scenes (scene replacement).
    void DestroySceneObjects();
    // Destroys at once, hooks included; for loaders that must drop a half-built tree.
    void DestroyImmediately(Object* object) { DestroyNow(object); }

    const std::vector<Object*>& Roots() const { return _roots; }
    // The first active object named by `path` ("Root/Child/Grandchild"), searching roots first.
    Object* Find(std::string_view path) const;
    // The first component of type T on an active object, depth-first through the roots.
    template <class T>
    T* FindComponent() const;
    std::size_t ObjectCount() const { return _objects.size(); }
    // Grows whenever a component is added to or removed from any object: caches of what
    // components an object has compare it with the value they were made at.
    std::uint64_t ComponentsVersion() const { return _componentsVersion; }

    // While a batch is open, added components wait; closing the outermost batch creates and
    // enables them in the order they were added. Template copies are built inside a batch so
    // that every OnCreate sees the whole tree with its fields filled.
    void BeginBatch() { ++_batchDepth; }
    void EndBatch();

    WorldSystem* AddSystem(std::unique_ptr<WorldSystem> system);
    template <class T>
    T* GetSystem() const;

    // One frame, in this order (realSeconds: the real time since the last frame):
    //  0. systems' frame start (a loaded scene replaces the current one)
    //  1. input
    //  2. physics steps owed by the scaled clock, each: OnFixedUpdate, the systems' physics
    //     step (simulation and contact callbacks), routines waiting for the next step
    //  3. pointer events to the UI
    //  4. OnStart of components started since the last frame, then OnUpdate in creation order
    //  5. routines waiting for the next frame, seconds or a condition
    //  6. OnLateUpdate
    //  7. destruction requested during the frame takes effect
    //  8. drawing, then end-of-frame routines
    void RunFrame(double realSeconds);

private:
    friend class Object;
    friend class Component;

    void Attach(Component* component);
    void Wake(Component* component);
    void Sleep(Component* component);
    void RefreshActive(Object* object);
    void DestroyNow(Object* object);
    void TearDown(Component* component);
    void FreeTree(Object* object);
    void RunStarts();
    void CompactComponents();
    void Untick(Component* component);
    template <class Hook>
    void Call(Component* component, const char* hookName, Hook hook);
    // Calls a per-frame hook of every started, enabled component that has it, in creation order.
    template <class Hook>
    void Tick(std::uint8_t bit, const char* hookName, Hook hook);

    Time _time;
    RoutineScheduler _routines{_time};
    std::vector<std::unique_ptr<WorldSystem>> _systems;
    // GetSystem's answers (a T* as void*, null for none) by the type asked for.
    mutable std::vector<std::pair<const std::type_info*, void*>> _systemsByType;
    std::unordered_map<const Object*, std::unique_ptr<Object>> _objects;
    std::vector<Object*> _roots;
    std::vector<Component*> _components;  // creation order; null where one was destroyed
    bool _startsPending = false;          // a component was enabled since RunStarts last looked
    bool _componentsHaveHoles = false;
    // The components whose types have per-frame hooks, in creation order; null where one was
    // destroyed. Most components never tick.
    std::vector<Component*> _ticking;
    std::uint64_t _componentsVersion = 0;
    bool _tickingHasHoles = false;
    int _iterating = 0;  // loops over the lists above are running: they are not compacted
    std::vector<Component*> _batch;
    int _batchDepth = 0;
    std::vector<Weak<Object>> _pendingObjects;
    std::vector<Weak<Component>> _pendingComponents;
    bool _detached = false;
};

template <class T>
T* World::FindComponent() const {
    for (const Object* root : _roots)
        if (T* t = root->GetComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T>
T* World::GetSystem() const {
    // Asked by many components every frame; the cross-casts are made once per type.
    const std::type_info* type = &typeid(T);
    for (const auto& [known, system] : _systemsByType)
        if (known == type) return static_cast<T*>(system);
    T* found = nullptr;
    for (const auto& s : _systems)
        if ((found = dynamic_cast<T*>(s.get()))) break;
    _systemsByType.emplace_back(type, found);
    return found;
}

}  // namespace Engine
