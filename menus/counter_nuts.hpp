// The nuts display: the balance, which jumps to a new value or counts towards it over half a
// second when the game announces a change of nuts.
#pragma once

#include "core/events/subscription.hpp"
#include "engine/ui/text.hpp"
#include "engine/world/component.hpp"

class CounterNuts : public Engine::Component {
public:
    static constexpr float DurationAnimation = 0.5f;  // seconds of scaled time

protected:
    void OnCreate() override;

private:
    void OnChangeNuts(bool instantly);
    Engine::Routine Counting();
    void Show(long long value);

    Engine::Weak<Engine::Text> _text;  // the first text among the counter's children
    Engine::RoutineHandle _counting;
    Core::Subscription _changeNuts;
};
