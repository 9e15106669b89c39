#include "menus/counter_nuts.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"

NR_COMPONENT(CounterNuts);

void CounterNuts::OnCreate() {
    _text = Owner().GetComponentInChildren<Engine::Text>(true);
    _changeNuts =
        Core::Subscription(Game::EventChangeNuts, Core::Bind<&CounterNuts::OnChangeNuts>(this));
    Show(Game::Nuts());
}

void CounterNuts::OnChangeNuts(bool instantly) {
    StopRoutine(_counting);
    if (instantly)
        Show(Game::Nuts());
    else
        _counting = StartRoutine(Counting());
}

Engine::Routine CounterNuts::Counting() {
    // From what is shown now, so a change during the count goes on from there.
    long long start = 0;
    if (Engine::Text* text = _text.Get()) {
        const std::string& shown = text->GetText();
        std::from_chars(shown.data(), shown.data() + shown.size(), start);
    }
    double t = 0;
    for (;;) {
        t += GetWorld().GetTime().DeltaTime;
        // Not limited to 1: the count covers about half the way, then jumps to the end.
        const double value =
            static_cast<double>(start) + static_cast<double>(Game::Nuts() - start) * t;
        Show(static_cast<long long>(std::nearbyint(value)));  // halves to the even neighbour
        if (t >= DurationAnimation) break;
        co_await Engine::NextFrame{};
    }
    Show(Game::Nuts());
}

void CounterNuts::Show(long long value) {
    if (Engine::Text* text = _text.Get()) text->SetText(std::to_string(value));
}
