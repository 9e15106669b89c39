/*
 * Handles a star that is collected in one step, on contact with the car. No field here records the
 * collection: ShowStar switches the picture and the collider off together, and the disabled
 * collider is what stops further touches from counting. SetGhost switches both on again, so it
 * also brings back a star already collected.
 */
#include "level/star.hpp"

#include "audio/audio_controller.hpp"
#include "engine/data/fields.hpp"
#include "engine/draw/draw_fields.hpp"
#include "engine/draw/sprite_renderer.hpp"
#include "engine/physics/collider.hpp"
#include "engine/world/component_registry.hpp"
#include "game/game.hpp"
#include "level/anim_bonus.hpp"
#include "level/part_car.hpp"
#include "level/spawn.hpp"

NR_COMPONENT(Star);

namespace {

// The star's picture and trigger, both on its own object.
void ShowStar(Engine::Object& star, bool on) {
    if (auto* image = star.GetComponent<Engine::SpriteRenderer>()) image->SetEnabled(on);
    if (auto* collider = star.GetComponent<Engine::Collider>()) collider->SetEnabled(on);
}

}  // namespace

void Star::Fields(Engine::FieldList& f) {
    f("_sprite", _sprite)("_spriteGhost", _spriteGhost)("_prefabAnim", _prefabAnim)(
        "_sound", _sound)("_ghost", _ghost);
}

void Star::SetGhost(bool ghost) {
    _ghost = ghost;
    ShowStar(Owner(), true);
    if (auto* image = GetComponent<Engine::SpriteRenderer>())
        image->SetSprite(ghost ? _spriteGhost : _sprite);
}

void Star::OnTriggerEnter(const Engine::Contact& contact) {
    Engine::Object* other = contact.Other.Get();
    // The other object is held weakly and may be gone, so it is tested before it is asked for a
    // PartCar.
    if (!Interactive() || !other || !other->GetComponent<PartCar>()) return;
    if (!Ghost()) {
        EventCollected.Register(Engine::Weak<BaseStar>(this));
        // The number is a separate object beside the star, so hiding the star does not hide it. If
        // its template or AnimBonus is missing, only the number is lost, as the collection has
        // already been announced.
        if (Engine::Object* anim = SpawnBeside(_prefabAnim, Owner(), Owner().Position()))
            if (auto* bonus = anim->GetComponent<AnimBonus>())
                bonus->SetValue(Game::FactorNutsForStar());
    }
    ShowStar(Owner(), false);
    AudioController::PlaySound(_sound, VolumeSound);
}
