// A block standing in the level: a world object (metres) with a body, a collider, its art on a
// child and an outline glow on its own root. In Edit mode the player drags it under the pointer
// and drops it inside the placement band or loses it; in Game mode it is a physical body that
// explosions push and that pays its kind's bonus once per run when the car touches it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/subscription.hpp"
#include "core/events/type_event.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/data/template.hpp"
#include "engine/draw/draw_types.hpp"
#include "engine/physics/contact.hpp"
#include "engine/world/component.hpp"
#include "game/block.hpp"
#include "level/level.hpp"

namespace Engine {
class SpriteRenderer;
}

class LevelBlock : public Engine::Component, public Engine::ContactListener {
public:
    // Registered with the bonus value when a block pays it.
    static inline Core::TypeEvent<int> EventAddBonus{"LevelBlock.EventAddBonus"};
    // True when a drag of a block begins, false when it ends.
    static inline Core::TypeEvent<bool> EventMoveItem{"LevelBlock.EventMoveItem"};

    // The glow's tint inside the placement band and outside it (or on one of its bounds).
    static constexpr Engine::Color GlowInside{1, 1, 1, 1};
    static constexpr Engine::Color GlowOutside{1, 0.15f, 0.15f, 1};

    ::Block Type() const { return _type; }
    bool Locked() const { return _locked; }
    Level::State Mode() const { return _mode; }
    // Nuts still to pay in this run; 0 once paid or for a kind without a bonus.
    std::uint32_t Bonus() const { return _bonus; }
    // The band the block must be dropped in: heights in its parent's space (the level's items
    // container), world units.
    float ZoneRemove() const { return _zoneRemove; }
    float ZoneRemoveTop() const { return _zoneRemoveTop; }

    void OnCollisionEnter(const Engine::Contact& contact) override { OnContactBegin(contact); }
    void OnTriggerEnter(const Engine::Contact& contact) override { OnContactBegin(contact); }

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    // Picks the block up when the pointer goes down on it in the level (not on the UI).
    void OnUpdate() override;

private:
    void OnSwitchMode(Level::State mode);
    void OnExplosionBarrel(Engine::Vec2 source, float force, float radius);
    void OnContactBegin(const Engine::Contact& contact);
    void ArmBonus();
    void ShowGlow(bool shown);
    bool InBand(float y) const { return _zoneRemove < y && y < _zoneRemoveTop; }
    bool PointerOnBlock() const;
    Engine::Routine Drag();

    bool _locked = false;  // part of the level's design: never moved, never glows
    // The placement band, heights of the block's centre in its parent's space (world units):
    // dropped below _zoneRemove or above _zoneRemoveTop, the block is removed. The level moves
    // the band by where it puts its items container.
    float _zoneRemove = -1000;
    float _zoneRemoveTop = 1000;
    ::Block _type = ::Block::Ball0;
    Engine::TemplateRef _animBonus;  // an AnimBonus, copied where the bonus is paid
    std::shared_ptr<Engine::AudioClip> _soundBonus;
    std::shared_ptr<Engine::AudioClip> _soundBeginDrag;
    std::shared_ptr<Engine::AudioClip> _soundEndDrag;
    std::shared_ptr<Engine::AudioClip> _soundRemove;  // optional: a drop outside the band

    Level::State _mode = Level::State::Edit;          // as last announced
    Engine::Weak<Engine::SpriteRenderer> _imageGlow;  // on the block's own object
    std::uint32_t _bonus = 0;
    Engine::RoutineHandle _drag;
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
