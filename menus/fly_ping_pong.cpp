/*
 * One endless routine, begun at start, waits, flies the picture across the object's rect, then
 * swaps the two ends and mirrors the picture for the way back. The rect is measured once, before
 * the first flight, so a later resize changes nothing. The routine ends for good when the picture
 * is gone.
 */
#include "menus/fly_ping_pong.hpp"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(FlyPingPong);

void FlyPingPong::Fields(Engine::FieldList& f) {
    f("_scaleRane", _scaleRane)("_duration", _duration)("_delayBetweenFly", _delayBetweenFly)(
        "_image", _image);
}

void FlyPingPong::OnStart() {
    StartRoutine(Flying());
}

Engine::Routine FlyPingPong::Flying() {
    auto* area = GetComponent<Engine::RectTransform>();
    if (!area) co_return;
    const Engine::Vec2 size = area->Size(), pivot = area->Pivot();
    // Edges measured from the pivot: a width of 800 with pivot 0.25 runs from -200 to 600.
    float from = -size.x * pivot.x, to = size.x * (1 - pivot.x);
    const float bottom = -size.y * pivot.y, top = size.y * (1 - pivot.y);
    // Seeded by the object, so a scripted run sees the same flights every time.
    std::minstd_rand random(static_cast<std::uint32_t>(Owner().Id()) + 1);
    std::uniform_real_distribution<float> height(bottom, std::max(bottom, top));
    for (;;) {
        co_await Engine::WaitSeconds{_delayBetweenFly};
        Engine::RectTransform* image = _image.Get();
        if (!image) co_return;
        const float y = height(random);
        // With scales 0.5 to 1, a quarter of the way up gives 0.625. A flat area would divide by
        // zero, so it takes the lower scale.
        const float s = top > bottom ? _scaleRane.x + (_scaleRane.y - _scaleRane.x) * (y - bottom) /
                                                          (top - bottom)
                                     : _scaleRane.x;
        const Engine::Vec2 present = image->Owner().LocalScale();
        // The new size keeps the sign of x, which holds the facing set after the last crossing.
        image->Owner().SetLocalScale({std::copysign(s, present.x), s});
        float t = 0;
        co_await Engine::NextFrame{};
        for (;;) {
            // Looked up again after every wait, as the picture may have been destroyed meanwhile.
            if (!(image = _image.Get())) co_return;
            t += static_cast<float>(GetWorld().GetTime().DeltaTime) / _duration;
            image->SetAnchoredPosition({from + (to - from) * std::min(t, 1.0f), y});
            if (!(t < 1)) break;
            co_await Engine::NextFrame{};
        }
        std::swap(from, to);
        const Engine::Vec2 now = image->Owner().LocalScale();
        image->Owner().SetLocalScale({-now.x, now.y});
    }
}
