/*
 * Turns the first contact with a PartCar into one explosion event, an effect and the barrel's own
 * removal.
 */
#include "level/barrel.hpp"

#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "level/part_car.hpp"
#include "level/spawn.hpp"

NR_COMPONENT(Barrel);

void Barrel::Fields(Engine::FieldList& f) {
    f("_force", _force)("_radius", _radius)("_prefabExplosion", _prefabExplosion);
}

void Barrel::OnCollisionEnter(const Engine::Contact& contact) {
    Engine::Object* other = contact.Other.Get();
    if (_itWas || !other || !other->GetComponent<PartCar>()) return;
    Engine::Vec2 at = Owner().Position();
    EventExplosion.Register(at, _force, _radius);
    // Keeps a further contact from announcing a second explosion.
    _itWas = true;
    // Spawned before the Destroy call, since it needs the barrel as its neighbour.
    SpawnBeside(_prefabExplosion, Owner(), at);
    GetWorld().Destroy(&Owner());
}
