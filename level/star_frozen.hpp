// The frozen star: a first touch of the car thaws it, but only once the car has left it again
// (checked at every physics step from half a second after the touch); a touch of the thawed star
// collects it. Writing the ghost flag freezes it again; after the finish nothing changes.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/data/template.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/draw/sprite_renderer.hpp"
#include "level/base_star.hpp"

class StarFrozen : public BaseStar {
public:
    // `Fozen` is spelt as the level's other code knows it.
    enum class State : std::int32_t {
        Fozen = 0,
        WaitCarOut = 1,
        Unfrozen = 2,
        Collected = 3,
        Disable = 4
    };

    static constexpr float VolumeSound = 0.6f;
    static constexpr double SecondsBeforeCheck = 0.5;  // scaled, from the thawing touch

    bool Ghost() const override { return _ghost; }
    void SetGhost(bool ghost) override;
    State GetState() const { return _state; }

    void Fields(Engine::FieldList& f) override;

    void OnTriggerEnter(const Engine::Contact& contact) override;
    void OnTriggerStay(const Engine::Contact& contact) override;

protected:
    void OnCreate() override;

private:
    // The only way the state changes; nothing happens once the star is no longer interactive.
    void SwitchTo(State state);
    void Show(const std::shared_ptr<const Engine::Sprite>& look, bool on);
    Engine::Routine CheckInsideCar();

    std::shared_ptr<const Engine::Sprite> _starFrozen, _star, _starFrozenGhost, _starGhost;
    Engine::TemplateRef _prefabAnim;                    // the bonus number (AnimBonus)
    Engine::TemplateRef _prefabAnimUnfrozen;            // the puff of the thaw
    std::shared_ptr<Engine::AudioClip> _sound;          // collection
    std::shared_ptr<Engine::AudioClip> _soundUnfrozen;  // thaw
    bool _ghost = false;

    Engine::Weak<Engine::SpriteRenderer> _image;  // on this object; found when created
    State _state = State::Fozen;
    bool _insideCar = false;  // a car part stayed in the trigger since the last check
};
