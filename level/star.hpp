// The plain star: the first touch of a car part collects it. It vanishes with its sound; unless
// it is a ghost it also announces the collection and shows the nuts it will pay.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/data/template.hpp"
#include "engine/draw/sprite.hpp"
#include "level/base_star.hpp"

class Star : public BaseStar {
public:
    static constexpr float VolumeSound = 0.6f;

    bool Ghost() const override { return _ghost; }
    // Shows the star again, in its ghost look or its normal one.
    void SetGhost(bool ghost) override;

    void Fields(Engine::FieldList& f) override;

    void OnTriggerEnter(const Engine::Contact& contact) override;

private:
    std::shared_ptr<const Engine::Sprite> _sprite;       // the normal look
    std::shared_ptr<const Engine::Sprite> _spriteGhost;  // saved by an earlier finish
    Engine::TemplateRef _prefabAnim;                     // the bonus number (AnimBonus)
    std::shared_ptr<Engine::AudioClip> _sound;           // collection
    bool _ghost = false;
};
