#include "engine/world/world.hpp"

#include <algorithm>
#include <exception>

#include "engine/diag/log.hpp"

namespace Engine {
namespace {

// Live worlds in the order they were made; the last is World::Current(). A world leaves it
// wherever it sits when it dies, so a world freed out of order is never current.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> live;
    return live;
}

// Physics owes a step once the scaled clock has passed it; the slack absorbs rounding of the
// 1/60 frame additions.
constexpr double kStepSlack = 1e-9;

}  // namespace

World::World() {
    LiveWorlds().push_back(this);
}

World::World(Detached) : _detached(true) {}

World::~World() {
    // Everything dies with its hooks while systems still exist, so OnDestroy may use them.
    std::vector<Object*> roots = _roots;
    for (Object* root : roots) DestroyNow(root);
    FlushDestruction();
    // A system going away finds no others (nor itself) any more: the list is empty while they
    // go, and what their lookups meanwhile kept goes after them.
    auto systems = std::move(_systems);
    _systems.clear();
    _systemsByType.clear();
    systems.clear();
    _systemsByType.clear();
    // Still current while its objects died above, so their OnDestroy reach it through Current().
    if (!_detached) std::erase(LiveWorlds(), this);
}

World* World::Current() {
    const std::vector<World*>& live = LiveWorlds();
    return live.empty() ? nullptr : live.back();
}

Object* World::CreateObject(std::string name, Object* parent) {
    auto owned = std::make_unique<Object>(*this, std::move(name));
    Object* o = owned.get();
    _objects.emplace(o, std::move(owned));
    _roots.push_back(o);
    if (parent) o->SetParent(parent);
    return o;
}

void World::Destroy(Object* object) {
    if (!object || object->_destroyRequested) return;
    object->_destroyRequested = true;
    _pendingObjects.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->_destroyRequested) return;
    component->_destroyRequested = true;
    _pendingComponents.emplace_back(component);
}

void World::FlushDestruction() {
    // Hooks may ask for more destruction; keep going until nothing is left.
    while (!_pendingObjects.empty() || !_pendingComponents.empty()) {
        auto components = std::move(_pendingComponents);
        _pendingComponents.clear();
        for (auto& weak : components) {
            Component* c = weak.Get();
            if (!c) continue;
            TearDown(c);
            Object& owner = c->Owner();
            auto it = std::find_if(owner._components.begin(), owner._components.end(),
                                   [c](const auto& p) { return p.get() == c; });
            _components[c->_slot] = nullptr;
            _componentsHaveHoles = true;
            Untick(c);
            if (it != owner._components.end()) owner._components.erase(it);
            ++_componentsVersion;
        }
        auto objects = std::move(_pendingObjects);
        _pendingObjects.clear();
        for (auto& weak : objects)
            if (Object* o = weak.Get()) DestroyNow(o);
    }
    if ((_componentsHaveHoles || _tickingHasHoles) && _iterating == 0) CompactComponents();
}

void World::KeepAcrossScenes(Object* object) {
    if (!object) return;
    if (object->_parent) object->SetParent(nullptr, true);
    object->_keepAcrossScenes = true;
}

void World::DestroySceneObjects() {
    std::vector<Object*> doomed;
    for (Object* root : _roots)
        if (!root->_keepAcrossScenes) doomed.push_back(root);
    for (Object* o : doomed) Destroy(o);
    FlushDestruction();
}

Object* World::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Object* root : _roots) {
        if (root->_name != first || !root->_activeInHierarchy) continue;
        if (slash == std::string_view::npos) return root;
        Object* found = root->Find(path.substr(slash + 1));
        if (found && found->_activeInHierarchy) return found;
    }
    return nullptr;
}

void World::EndBatch() {
    if (_batchDepth == 0 || --_batchDepth > 0) return;
    auto batch = std::move(_batch);
    _batch.clear();
    for (Component* c : batch) Wake(c);
}

WorldSystem* World::AddSystem(std::unique_ptr<WorldSystem> system) {
    _systems.push_back(std::move(system));
    _systemsByType.clear();
    return _systems.back().get();
}

namespace {
std::string Describe(const Component* c, const char* hookName) {
    return std::string(hookName) + " of " + c->Label() + " failed";
}
}  // namespace

template <class Hook>
void World::Call(Component* component, const char* hookName, Hook hook) {
    try {
        hook();
    } catch (const std::exception& e) {
        Log::Exception(Describe(component, hookName) + ": " + e.what());
    } catch (...) {
        Log::Exception(Describe(component, hookName));
    }
}

template <class Hook>
void World::Tick(std::uint8_t bit, const char* hookName, Hook hook) {
    ++_iterating;
    // Components added meanwhile begin next time.
    const std::size_t count = _ticking.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _ticking[i];
        if (!c || !(c->_ticks & bit) || !c->_started || !c->_enableNotified || c->_destroyRequested)
            continue;
        Call(c, hookName, [&hook, c] { hook(c); });
    }
    --_iterating;
}

void World::Untick(Component* c) {
    if (c->_tickSlot < _ticking.size() && _ticking[c->_tickSlot] == c) {
        _ticking[c->_tickSlot] = nullptr;
        _tickingHasHoles = true;
    }
}

void World::Attach(Component* component) {
    ++_componentsVersion;
    component->_slot = _components.size();
    _components.push_back(component);
    if (component->_ticks != 0) {
        component->_tickSlot = _ticking.size();
        _ticking.push_back(component);
    }
    if (_batchDepth > 0)
        _batch.push_back(component);
    else
        Wake(component);
}

void World::Wake(Component* c) {
    if (c->_tornDown || !c->_owner->_activeInHierarchy) return;
    if (_batchDepth > 0 && std::find(_batch.begin(), _batch.end(), c) != _batch.end()) return;
    if (!c->_created) {
        c->_created = true;
        Call(c, "OnCreate", [c] { c->OnCreate(); });
    }
    // OnCreate may have switched the object or the component off.
    if (c->_enabled && !c->_enableNotified && !c->_tornDown && c->_owner->_activeInHierarchy) {
        c->_enableNotified = true;
        _startsPending = true;
        Call(c, "OnEnable", [c] { c->OnEnable(); });
    }
}

void World::Sleep(Component* c) {
    if (!c->_enableNotified) return;
    c->_enableNotified = false;
    Call(c, "OnDisable", [c] { c->OnDisable(); });
}

void World::RefreshActive(Object* o) {
    bool active = o->_activeSelf && (!o->_parent || o->_parent->_activeInHierarchy);
    if (active != o->_activeInHierarchy) {
        o->_activeInHierarchy = active;
        // Index loops: hooks may add components or children meanwhile.
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if (active) {
                Wake(c);
            } else {
                Sleep(c);
                _routines.StopAll(c);
            }
        }
    }
    for (std::size_t i = 0; i < o->_children.size(); ++i) RefreshActive(o->_children[i]);
}

void World::TearDown(Component* c) {
    if (c->_tornDown) return;
    Sleep(c);
    _routines.StopAll(c);
    c->_tornDown = true;
    if (c->_created) Call(c, "OnDestroy", [c] { c->OnDestroy(); });
    _routines.StopAll(c);  // OnDestroy must not leave routines behind either
}

void World::DestroyNow(Object* object) {
    object->_destroyRequested = true;
    // Hooks first, parents before children, while the whole tree is still intact.
    std::vector<Object*> stack{object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        for (std::size_t i = 0; i < o->_components.size(); ++i) TearDown(o->_components[i].get());
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(*it);
    }
    auto& list = object->_parent ? object->_parent->_children : _roots;
    list.erase(std::find(list.begin(), list.end(), object));
    object->_parent = nullptr;
    FreeTree(object);
}

void World::FreeTree(Object* o) {
    for (Object* child : o->_children) {
        child->_parent = nullptr;
        FreeTree(child);
    }
    o->_children.clear();
    for (auto& c : o->_components) {
        if (_batchDepth > 0) std::erase(_batch, c.get());
        TearDown(c.get());  // one added by a hook during the teardown above
        _components[c->_slot] = nullptr;
        Untick(c.get());
        c->MarkDead();
    }
    _componentsHaveHoles = true;
    ++_componentsVersion;
    for (auto& s : _systems) s->OnObjectDestroyed(*this, *o);
    o->MarkDead();
    o->_components.clear();
    _objects.erase(o);
}

void World::CompactComponents() {
    std::erase(_components, nullptr);
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->_slot = i;
    _componentsHaveHoles = false;
    std::erase(_ticking, nullptr);
    for (std::size_t i = 0; i < _ticking.size(); ++i) _ticking[i]->_tickSlot = i;
    _tickingHasHoles = false;
}

void World::RunStarts() {
    // Called at every step and frame; most of them have nothing new to start.
    if (!_startsPending) return;
    _startsPending = false;
    ++_iterating;
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i];
        if (!c || c->_started || !c->_enableNotified || c->_destroyRequested) continue;
        c->_started = true;
        Call(c, "OnStart", [c] { c->OnStart(); });
    }
    --_iterating;
}

void World::RunFrame(double realSeconds) {
    Time& t = _time;
    ++t.FrameCount;
    t.UnscaledDeltaTime = realSeconds;
    t.RealTime += realSeconds;
    t.DeltaTime = std::min(realSeconds, t.MaximumDeltaTime) * t.TimeScale;
    t.ScaledTime += t.DeltaTime;

    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFrameStart(*this);

    // 1. Input.
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnInput(*this);

    // 2. Physics steps owed by the scaled clock.
    while (t.FixedTime + Time::FixedDeltaTime <= t.ScaledTime + kStepSlack) {
        t.FixedTime += Time::FixedDeltaTime;
        RunStarts();
        Tick(Component::TickFixedUpdate, "OnFixedUpdate", [](Component* c) { c->OnFixedUpdate(); });
        for (std::size_t i = 0; i < _systems.size(); ++i)
            _systems[i]->OnPhysicsStep(*this, Time::FixedDeltaTime);
        ++t.PhysicsStepCount;
        _routines.ResumePhysicsWaits();
    }

    // 3. Pointer events.
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnPointer(*this);

    // 4. Starts, then updates in creation order; components added meanwhile begin next frame.
    RunStarts();
    Tick(Component::TickUpdate, "OnUpdate", [](Component* c) { c->OnUpdate(); });

    // 5. Frame routines.
    _routines.ResumeFrameWaits();

    // 6. After-updates.
    Tick(Component::TickLateUpdate, "OnLateUpdate", [](Component* c) { c->OnLateUpdate(); });

    // 7. Deferred destruction.
    FlushDestruction();

    // 8. Drawing and end-of-frame routines.
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnDraw(*this);
    _routines.ResumeEndOfFrame();
    FlushDestruction();
}

}  // namespace Engine
