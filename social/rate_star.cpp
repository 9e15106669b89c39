/*
 * Turns touches on the stars into static state that they share, and a release into one of two
 * window events. Each touch handler changes the state first and then invokes EventRefresh, so the
 * stars update from the new values.
 */
#include "social/rate_star.hpp"

#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/object.hpp"
#include "social/window_rate.hpp"

namespace Rate {

NR_COMPONENT_NAMED(RateStar, "RateStar");

void RateStar::Fields(Engine::FieldList& f) {
    f("_index", _index);
}

void RateStar::OnStart() {
    // Bound to this star: it leaves the list when the star is destroyed.
    EventRefresh.AddListener(this, [this] { OnRefresh(); });
}

void RateStar::OnTouchEnter() {
    _current = _index;
    EventRefresh.Invoke();
}

void RateStar::OnTouchExit() {
    _current = 0;
    EventRefresh.Invoke();
}

void RateStar::OnTouchDown() {
    _isDown = true;
    EventRefresh.Invoke();
}

void RateStar::OnTouchUp() {
    _isDown = false;
    EventRefresh.Invoke();
    if (_current >= MinRate)
        WindowRate::EventRate.Register();
    else
        WindowRate::EventLater.Register();
}

// With the finger down on star 3, stars 1 to 3 are lit; at _current 0 none numbered from 1 is.
bool RateStar::Lit() const {
    return _isDown && _current >= _index;
}

void RateStar::OnRefresh() {
    if (!Owner().Children().empty()) Owner().Children().front()->SetActive(Lit());
}

}  // namespace Rate
