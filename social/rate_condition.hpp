// When the rate prompt is due: after the game has been started, or levels have been completed,
// a configured number of times. The record carries its running count and is stored with the
// rate state.
#pragma once

#include <cstdint>

namespace Rate {

class RateCondition {
public:
    enum class Type : std::int32_t { EnteringGameRepeatedly = 0, CompletedLevel = 1 };

    RateCondition() = default;
    RateCondition(Type type, std::int32_t goal, std::int32_t value = 0)
        : _type(type), _goal(goal), _value(value) {}

    // Counting starts of the game: one more.
    void EnterGame();
    // Counting completed levels: one more.
    void CompletedLevel();
    // After a postponed prompt: level counting starts again from 0; start counting is left one
    // short of the goal, so the next start makes the prompt due again.
    void Reset();
    // A known type whose count has reached the goal.
    bool IsDone() const;
    bool IsKnownType() const {
        return _type == Type::EnteringGameRepeatedly || _type == Type::CompletedLevel;
    }

    Type GetType() const { return _type; }
    std::int32_t Goal() const { return _goal; }
    std::int32_t Value() const { return _value; }

    template <class V>
    void Fields(V& f) {
        f("_type", _type)("_goal", _goal)("_value", _value);
    }

private:
    Type _type = Type::EnteringGameRepeatedly;
    std::int32_t _goal = 0;
    std::int32_t _value = 0;
};

}  // namespace Rate
