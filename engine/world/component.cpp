/*
 * Passes a component's requests on to its object's world, which does the waking, sleeping and
 * routine keeping, and builds the names used for lookup and logs. The owner must be set before
 * most of these calls, since the world is reached through it.
 */
#include "engine/world/component.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Engine {

World& Component::GetWorld() const {
    return _owner->GetWorld();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Stored before the world is told, so Wake and Sleep already find the new value.
    _enabled = enabled;
    if (enabled)
        GetWorld().Wake(this);
    else
        GetWorld().Sleep(this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _owner->ActiveInHierarchy() && _created;
}

const std::string& Component::TypeName() const {
    return ComponentRegistry::NameOf(typeid(*this));
}

std::string Component::Label() const {
    std::string type = TypeName();
    if (type.empty()) {
        int status = 0;
        // The demangled name is allocated with malloc, hence free as the deleter; if demangling
        // fails, the raw type name is used.
        std::unique_ptr<char, decltype(&std::free)> readable(
            abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), &std::free);
        type = status == 0 && readable ? readable.get() : typeid(*this).name();
    }
    return type + " on '" + _owner->Name() + "'";
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (_tornDown) return {};  // a dying component starts nothing
    return GetWorld().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    GetWorld().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    GetWorld().Routines().StopAll(this);
}

}  // namespace Engine
