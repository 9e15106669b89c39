/*
 * Counts one kind of event toward a goal and ignores the other kind.
 */
#include "social/rate_condition.hpp"

namespace Rate {

void RateCondition::EnterGame() {
    if (_type == Type::EnteringGameRepeatedly) ++_value;
}

void RateCondition::CompletedLevel() {
    if (_type == Type::CompletedLevel) ++_value;
}

void RateCondition::Reset() {
    if (_type == Type::CompletedLevel)
        _value = 0;
    else if (_type == Type::EnteringGameRepeatedly)
        _value = _goal - 1;
}

// An unknown type is never done, even when its count meets the goal.
bool RateCondition::IsDone() const {
    return IsKnownType() && _value >= _goal;
}

}  // namespace Rate
