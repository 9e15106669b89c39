/*
 * A routine moves and fades the text by the share of its time gone by, then destroys its own
 * object.
 */
#include "menus/text_effect.hpp"

#include <cmath>
#include <numbers>

#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(TextEffect);

void TextEffect::OnStart() {
    // A text on a canvas is already drawn in the effects layer.
    _text = GetComponent<Engine::Text>();
}

Engine::Routine TextEffect::View(Engine::Vec2 pos, Engine::Vec2 rotation, std::string text,
                                 float timer) {
    // View may run before OnStart has found the text.
    if (!_text) _text = GetComponent<Engine::Text>();
    Owner().SetPosition(pos);
    if (Engine::Text* t = _text.Get()) t->SetText(std::move(text));
    float time = 0;
    while (time < timer) {
        co_await Engine::NextFrame{};
        time += static_cast<float>(GetWorld().GetTime().DeltaTime);
        const float k = time / timer;
        Owner().SetPosition(pos + Engine::Vec2{rotation.x * k, rotation.y * k});
        if (Engine::Text* t = _text.Get()) {
            Engine::Color c = t->GetColor();
            // Halfway through, alpha is still about 0.71, so most of the fading comes late.
            c.a = std::cos(k * std::numbers::pi_v<float> / 2);
            t->SetColor(c);
        }
    }
    // The last frame can overshoot the time, so the exact end is set here. A timer of zero skips
    // the loop and comes straight here.
    Owner().SetPosition(pos + rotation);
    GetWorld().Destroy(&Owner());
}
