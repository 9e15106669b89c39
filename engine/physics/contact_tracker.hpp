// Which pairs of colliders touch, from the contacts Box2D begins and ends during a step, and
// the events the net change makes when the step is over: trigger exits, then enters (trigger
// and collision), then trigger stays, each in the order the pairs' colliders were made.
// A pair touches through any number of Box2D contacts (a chain through one per edge), so
// contacts that end and begin again between two deliveries report nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/physics_records.hpp"
#include "engine/world/vec2.hpp"
#include "engine/world/weak.hpp"

namespace Engine {

class ContactTracker {
public:
    enum class EventKind { TriggerExit, TriggerEnter, CollisionEnter, TriggerStay };
    struct Event {
        EventKind kind;
        Weak<Collider> lo, hi;  // lo was made first
        // A collision enter's first contact, seen from lo towards hi.
        Vec2 point, normal, velocity;
    };
    // Where two colliders met: the point, the normal and the velocity of b relative to a.
    struct Meeting {
        Vec2 point, normal, velocity;
    };

    // A contact of a and b began. `howTheyMet(fromA)` gives the Meeting seen from a towards b
    // (fromA) or from b towards a; it is only asked for a solid pair that is about to report an
    // enter, as reading it costs.
    template <class HowTheyMet>
    void Begin(PhysicsShape& a, PhysicsShape& b, bool trigger, HowTheyMet&& howTheyMet) {
        Pair& p = Touch(a, b, trigger);
        if (trigger || p.reported || p.hasMeeting) return;
        p.meeting = howTheyMet(p.loShape == &a);
        p.hasMeeting = true;
    }
    void End(PhysicsShape& a, PhysicsShape& b, bool trigger);
    // The shape is going: its pairs go without events.
    void Forget(const PhysicsShape& shape);
    // Appends the events since the last call to `out` and starts counting afresh.
    void Collect(std::vector<Event>& out);

private:
    struct Pair {
        std::uint64_t lo = 0, hi = 0;  // shape orders, lo < hi
        bool trigger = false;
        PhysicsShape* loShape = nullptr;
        PhysicsShape* hiShape = nullptr;
        int touching = 0;       // Box2D contacts touching now
        bool reported = false;  // counted as touching at the last delivery
        bool changed = false;   // touching changed since the last delivery
        bool hasMeeting = false;
        Meeting meeting;  // the first contact's, seen from lo towards hi
    };

    Pair& Touch(PhysicsShape& a, PhysicsShape& b, bool trigger);
    Pair* Find(PhysicsShape* a, PhysicsShape* b, bool trigger, bool insert);

    std::vector<Pair> _pairs;  // sorted by (lo, hi, trigger)
    std::vector<Event> _enters, _stays;
};

}  // namespace Engine
