// What every star shares: the collection event the layout tallies, the ghost flag of a star an
// earlier finish saved (it can still be driven through but earns nothing), and the end of all
// interest in the car once the level is finished.
#pragma once

#include <vector>

#include "core/events/subscription.hpp"
#include "core/events/type_event.hpp"
#include "engine/physics/contact.hpp"
#include "engine/world/component.hpp"

class BaseStar : public Engine::Component, public Engine::ContactListener {
public:
    // A star that was not a ghost has been collected; it reads as null if it is gone by then.
    static inline Core::TypeEvent<Engine::Weak<BaseStar>> EventCollected{"BaseStar.EventCollected"};

    // Written by the layout for every star at every return to Edit; writing it also resets the
    // star's look and state.
    virtual bool Ghost() const { return _ghost; }
    virtual void SetGhost(bool ghost) { _ghost = ghost; }
    // From creation until the finish; a star ignores the car once it is false.
    bool Interactive() const { return _interactive; }

protected:
    BaseStar() = default;  // only the star kinds are made
    void OnCreate() override;

private:
    void OnFinish();

    bool _interactive = false;
    bool _ghost = false;
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
