// What a barrel announces when it explodes: where (world point), how hard (newtons at the centre)
// and how far (world units). Blocks and the car push themselves away from it.
#pragma once

#include "core/events/type_event.hpp"
#include "engine/world/vec2.hpp"

struct BarrelEvents {
    static inline Core::TypeEvent<Engine::Vec2, float, float> EventExplosion{
        "Barrel.EventExplosion"};
};
