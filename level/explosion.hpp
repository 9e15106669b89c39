// An effect that is left behind for a while and then goes by itself: the barrel's explosion,
// and the puff of a thawing star.
#pragma once

#include "engine/world/component.hpp"

class Explosion : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    Engine::Routine Live();

    float _timeLife = 0.5f;  // seconds of scaled time from its start
};
