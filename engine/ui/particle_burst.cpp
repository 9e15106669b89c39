/*
 * Simulates a burst of particles in canvas units and draws them as sprites or filled squares. Play
 * reseeds the generator and emits; each update then goes through Advance, which moves and ages the
 * particles, drops the expired ones and, at the end of a cycle, stops or emits again. Later cycles
 * of a loop continue the random sequence, so they differ from the first while the whole run still
 * repeats for a given seed.
 */
#include "engine/ui/particle_burst.hpp"

#include <algorithm>
#include <cmath>

#include "engine/diag/log.hpp"
#include "engine/draw/renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Engine {

NR_COMPONENT(ParticleBurst);

namespace {
// More than this is a data error, not an effect.
constexpr int kMaxParticles = 5000;
}  // namespace

void ParticleBurst::Fields(FieldList& f) {
    f("_duration", _duration)("_loop", _loop)("_playOnStart", _playOnStart)("_count", _count);
    f("_lifetime", _lifetime)("_speed", _speed)("_size", _size)("_direction", _direction);
    f("_spread", _spread)("_gravity", _gravity)("_colorA", _colorA)("_colorB", _colorB);
    f("_fadeOut", _fadeOut)("_sprite", _sprite)("_seed", _seed)("_unscaledTime", _unscaledTime);
    f("_layer", _layer);
}

void ParticleBurst::OnStart() {
    if (_playOnStart) Play();
}

void ParticleBurst::OnUpdate() {
    const Time& t = GetWorld().GetTime();
    Advance(static_cast<float>(_unscaledTime ? t.UnscaledDeltaTime : t.DeltaTime));
}

float ParticleBurst::Random(Vec2 range) {
    // Built from the generator's raw output, which the standard fixes, so a seed gives the
    // same burst with every standard library.
    float u = static_cast<float>(_random() >> 8) * (1.0f / 16777216.0f);
    // The shift leaves 24 bits, which a float holds exactly, so u lies in 0 up to but not
    // including 1. For the range 100 to 300, u = 0.25 gives 150.
    return range.x + (range.y - range.x) * u;
}

void ParticleBurst::Play() {
    _random.seed(_seed);
    _particles.clear();
    _playing = true;
    _time = 0;
    Emit();
}

void ParticleBurst::Stop() {
    _playing = false;
    _time = 0;
    _particles.clear();
}

void ParticleBurst::Emit() {
    const RectTransform* r = Owner().GetComponent<RectTransform>();
    Vec2 origin = r ? r->ToCanvas({0, 0}) : Vec2{};
    int count = _count;
    if (count > kMaxParticles) {
        Log::Warning("particle burst on '" + Owner().Name() + "' asks for " +
                     std::to_string(count) + " particles; " + std::to_string(kMaxParticles) +
                     " are emitted");
        count = kMaxParticles;
    }
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = origin;
        // The spread is centred on the direction: 90 with a spread of 60 gives 60 to 120 degrees.
        // The order of the draws from here to the colour mix is part of what a seed means;
        // reordering them changes every burst.
        float angle = _direction + Random({-_spread * 0.5f, _spread * 0.5f});
        p.velocity = Vec2{1, 0}.Rotated(angle) * Random(_speed);
        p.lifetime = std::max(0.0f, Random(_lifetime));
        p.size = std::max(0.0f, Random(_size));
        float mix = Random({0, 1});
        p.color = {
            _colorA.r + (_colorB.r - _colorA.r) * mix, _colorA.g + (_colorB.g - _colorA.g) * mix,
            _colorA.b + (_colorB.b - _colorA.b) * mix, _colorA.a + (_colorB.a - _colorA.a) * mix};
        _particles.push_back(p);
    }
}

void ParticleBurst::Advance(float seconds) {
    if (!_playing || seconds <= 0) return;
    for (Particle& p : _particles) {
        p.velocity += _gravity * seconds;
        p.position += p.velocity * seconds;
        p.age += seconds;
    }
    // Expired particles go before any new emission below, so a fresh burst starts at age 0 and is
    // not moved by this step.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    _time += seconds;
    if (_time < _duration) return;
    // Stopping also clears particles that would have lived past the cycle. A zero duration ends
    // here even when looping, which keeps a zero divisor out of fmod.
    if (!_loop || _duration <= 0) {
        Stop();
        return;
    }
    // Keeps the overshoot so that loops do not drift: a time of 2.3 with a duration of 1 becomes
    // 0.3, with a single emission however many cycles were passed.
    _time = std::fmod(_time, _duration);
    Emit();
}

void ParticleBurst::Draw(Renderer& renderer, const Camera*) {
    if (_particles.empty()) return;
    const RectTransform* r = Owner().GetComponent<RectTransform>();
    const Canvas* canvas = r ? r->GetCanvas() : nullptr;
    if (!canvas) {
        if (!_warnedNoCanvas)
            Log::Warning("particle burst on '" + Owner().Name() +
                         "' is not inside a canvas and is not drawn");
        _warnedNoCanvas = true;
        return;
    }
    float k = canvas->ScaleFactor();
    for (const Particle& p : _particles) {
        Vec2 at = canvas->CanvasToScreen(p.position);
        float side = p.size * k;
        Rect rect{at.x - side * 0.5f, at.y - side * 0.5f, side, side};
        Color color = p.color;
        if (_fadeOut && p.lifetime > 0) color.a *= std::max(0.0f, 1 - p.age / p.lifetime);
        if (_sprite)
            renderer.DrawSprite(*_sprite, rect, 0, {0.5f, 0.5f}, color);
        else
            renderer.FillRect(rect, color);
    }
}

}  // namespace Engine
