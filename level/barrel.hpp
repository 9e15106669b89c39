// A barrel block: the first time a part of the car touches it, it explodes once (announcing
// where, how hard and how far, so that blocks and the car push themselves away), leaves an
// explosion effect where it stood and is gone for good, also after a return to Edit mode.
#pragma once

#include "engine/data/template.hpp"
#include "engine/physics/contact.hpp"
#include "engine/world/component.hpp"
#include "level/barrel_events.hpp"

class Barrel : public Engine::Component, public Engine::ContactListener {
public:
    // The explosion: source (world metres), force (newtons) and radius (metres).
    static constexpr auto& EventExplosion = BarrelEvents::EventExplosion;

    void Fields(Engine::FieldList& f) override;

    void OnCollisionEnter(const Engine::Contact& contact) override;

private:
    float _force = 0;                      // newtons at the centre
    float _radius = 0;                     // metres the push reaches
    Engine::TemplateRef _prefabExplosion;  // the effect left behind
    bool _itWas = false;                   // has exploded
};
