/*
 * Counts the Box2D contacts of each collider pair and turns the net change into events. Begin and
 * End adjust the counts in a sorted vector; Collect compares each count with what was last
 * reported, emits events and drops pairs that no longer touch. Pairs hold raw shape pointers, so
 * Forget must run before a shape is freed.
 */
#include "engine/physics/contact_tracker.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

namespace Engine {

ContactTracker::Pair* ContactTracker::Find(PhysicsShape* a, PhysicsShape* b, bool trigger,
                                           bool insert) {
    // Makes (a, b) and (b, a) one pair: orders 7 and 3 are stored as lo 3, hi 7 either way.
    if (a->order > b->order) std::swap(a, b);
    auto less = [](const Pair& p, const std::tuple<std::uint64_t, std::uint64_t, bool>& key) {
        return std::tie(p.lo, p.hi, p.trigger) < key;
    };
    auto key = std::make_tuple(a->order, b->order, trigger);
    auto it = std::lower_bound(_pairs.begin(), _pairs.end(), key, less);
    if (it != _pairs.end() && it->lo == a->order && it->hi == b->order && it->trigger == trigger)
        return &*it;
    if (!insert) return nullptr;
    Pair pair;
    pair.lo = a->order;
    pair.hi = b->order;
    pair.trigger = trigger;
    pair.loShape = a;
    pair.hiShape = b;
    // Inserting at the lower bound keeps the vector sorted; the pointer lasts only until the next
    // insertion or removal.
    return &*_pairs.insert(it, pair);
}

ContactTracker::Pair& ContactTracker::Touch(PhysicsShape& a, PhysicsShape& b, bool trigger) {
    Pair& p = *Find(&a, &b, trigger, true);
    ++p.touching;
    p.changed = true;
    return p;
}

void ContactTracker::End(PhysicsShape& a, PhysicsShape& b, bool trigger) {
    Pair* p = Find(&a, &b, trigger, false);
    // Forget may already have removed the pair, so an end without a record is ignored.
    if (!p) return;
    if (p->touching > 0) --p->touching;
    p->changed = true;
}

void ContactTracker::Forget(const PhysicsShape& s) {
    std::erase_if(_pairs, [&s](const Pair& p) { return p.loShape == &s || p.hiShape == &s; });
}

void ContactTracker::Collect(std::vector<Event>& out) {
    // The net change since the last delivery: contacts that end and begin again in between
    // (a ball rolling from one edge of a chain onto the next, a fixture remade) report nothing.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _pairs.size(); ++i) {
        Pair& p = _pairs[i];
        bool touching = p.touching > 0;
        // A count going 1, 0, 1 between calls sets `changed`, but touching still equals reported,
        // so neither branch fires.
        if (p.changed) {
            if (touching && !p.reported) {
                EventKind kind = p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
                Event e{kind, p.loShape->weak, p.hiShape->weak, {}, {}, {}};
                if (p.hasMeeting) {
                    e.point = p.meeting.point;
                    e.normal = p.meeting.normal;
                    e.velocity = p.meeting.velocity;
                }
                _enters.push_back(std::move(e));
            } else if (!touching && p.reported && p.trigger) {
                // Only trigger pairs get here; a solid pair that parts is dropped without an
                // event.
                out.push_back(
                    {EventKind::TriggerExit, p.loShape->weak, p.hiShape->weak, {}, {}, {}});
            }
            p.changed = false;
            p.hasMeeting = false;
            p.reported = touching;
        }
        if (!touching) continue;
        if (p.trigger)
            _stays.push_back(
                {EventKind::TriggerStay, p.loShape->weak, p.hiShape->weak, {}, {}, {}});
        // Compacts in place: kept never exceeds i, so no unread pair is overwritten and the sort
        // order survives.
        if (kept != i) _pairs[kept] = p;
        ++kept;
    }
    _pairs.resize(kept);
    // Exits went straight to `out`; enters and stays follow them.
    std::move(_enters.begin(), _enters.end(), std::back_inserter(out));
    std::move(_stays.begin(), _stays.end(), std::back_inserter(out));
    _enters.clear();
    _stays.clear();
}

}  // namespace Engine
