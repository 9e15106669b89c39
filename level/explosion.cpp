/*
 * Destroys its own object, effect and all, once a wait of _timeLife seconds begun in OnStart has
 * run out.
 */
#include "level/explosion.hpp"

#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(Explosion);

void Explosion::Fields(Engine::FieldList& f) {
    f("_timeLife", _timeLife);
}

void Explosion::OnStart() {
    StartRoutine(Live());
}

Engine::Routine Explosion::Live() {
    co_await Engine::WaitSeconds{_timeLife};
    GetWorld().Destroy(&Owner());
}
