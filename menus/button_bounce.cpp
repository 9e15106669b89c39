/*
 * Polls the button each frame and turns its state into one scale factor. While held the factor is
 * fixed; after the release ScaleAt gives it from the time passed. _rest is read once in OnStart
 * and multiplied afresh, so factors do not pile up.
 */
#include "menus/button_bounce.hpp"

#include "engine/data/fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(ButtonBounce);

void ButtonBounce::Fields(Engine::FieldList&) {}

void ButtonBounce::OnStart() {
    _rest = Owner().LocalScale();
    _started = true;
}

void ButtonBounce::OnDisable() {
    // A button hidden mid-bounce comes back at rest.
    if (_started && _written != 1) Owner().SetLocalScale(_rest);
    _written = 1;
    _wasPressed = false;
    _sinceRelease = Duration;
}

float ButtonBounce::ScaleAt(float t) const {
    // The climb takes the first 0.088 s: 0.88 at 0, 0.98 at 0.044 and 1.08 at 0.088. The fall
    // takes the rest: 1.04 at 0.154, and exactly 1 from 0.22 on, which lets OnUpdate stop writing.
    constexpr float rise = Duration * 0.4f;
    if (t < rise) return PressedScale + (OvershootScale - PressedScale) * (t / rise);
    if (t < Duration)
        return OvershootScale + (1 - OvershootScale) * ((t - rise) / (Duration - rise));
    return 1;
}

void ButtonBounce::OnUpdate() {
    auto* button = GetComponent<Engine::Button>();
    const bool pressed = button && button->IsPressed();
    float factor = 1;
    if (pressed) {
        factor = PressedScale;
    } else {
        if (_wasPressed)
            _sinceRelease = 0;
        else if (_sinceRelease < Duration)
            _sinceRelease += static_cast<float>(GetWorld().GetTime().UnscaledDeltaTime);
        factor = ScaleAt(_sinceRelease);
    }
    _wasPressed = pressed;
    // Only while it bounces, so an animation may scale the button the rest of the time.
    if (factor == _written) return;
    _written = factor;
    Owner().SetLocalScale({_rest.x * factor, _rest.y * factor});
}
