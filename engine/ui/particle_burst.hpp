// A simple particle effect for the UI: each cycle of `duration` seconds begins by emitting
// `count` particles at the pivot of its rectangle, with random speed, direction, lifetime,
// size and colour drawn from the given ranges by a seeded generator (the same seed gives the
// same burst). Particles move in canvas space (the emitter moving does not drag them), fall
// with gravity and fade out. Drawn in the Effects layer, after the canvases of its layer.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/draw/drawable.hpp"

namespace Engine {

class Sprite;

class ParticleBurst : public Drawable {
public:
    struct Particle {
        Vec2 position;                // canvas space, reference units
        Vec2 velocity;                // reference units per second
        float age = 0, lifetime = 1;  // seconds
        float size = 10;              // reference units (width and height)
        Color color;
    };

    ParticleBurst() { _layer = SortingLayer::Effects; }

    // Starts the first cycle now (again from the seed when already playing).
    void Play();
    // Ends at once; the particles vanish.
    void Stop();
    bool IsPlaying() const { return _playing; }
    // Seconds into the current cycle (0 when a cycle begins).
    float PlaybackTime() const { return _time; }
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    void SetCount(int count) { _count = count; }
    void SetSeed(std::uint32_t seed) { _seed = seed; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }
    const std::vector<Particle>& Particles() const { return _particles; }

    // Moves the effect on by `seconds`; the frame calls it from OnUpdate.
    void Advance(float seconds);

    void Draw(Renderer& renderer, const Camera* camera) override;
    void Fields(FieldList& fields) override;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override { Stop(); }

private:
    void Emit();
    float Random(Vec2 range);

    float _duration = 1;  // seconds per cycle
    bool _loop = false;
    bool _playOnStart = true;
    int _count = 20;                        // particles per cycle
    Vec2 _lifetime{0.5f, 1.0f};             // seconds, min and max
    Vec2 _speed{100, 300};                  // reference units per second, min and max
    Vec2 _size{10, 30};                     // reference units, min and max
    float _direction = 90;                  // degrees counter-clockwise from the right (90 = up)
    float _spread = 360;                    // degrees around the direction
    Vec2 _gravity;                          // reference units per second squared, y up
    Color _colorA, _colorB;                 // each particle takes a colour between the two
    bool _fadeOut = true;                   // alpha falls to 0 over each particle's life
    std::shared_ptr<const Sprite> _sprite;  // null: filled squares
    std::uint32_t _seed = 1;
    bool _unscaledTime = false;

    bool _playing = false;
    float _time = 0;
    std::mt19937 _random;
    std::vector<Particle> _particles;
    bool _warnedNoCanvas = false;
};

}  // namespace Engine
