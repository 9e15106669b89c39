/*
 * Runs the star as a small state machine. The contact callbacks and the CheckInsideCar routine ask
 * for a new state, and SwitchTo applies the look, sounds and effects that go with it. The usual
 * path is Fozen, WaitCarOut, Unfrozen, Collected, Disable. OnTriggerStay and the routine share
 * _insideCar: the first sets it, the second clears it at each check.
 */
#include "level/star_frozen.hpp"

#include "audio/audio_controller.hpp"
#include "engine/data/fields.hpp"
#include "engine/draw/draw_fields.hpp"
#include "engine/physics/collider.hpp"
#include "engine/world/component_registry.hpp"
#include "game/game.hpp"
#include "level/anim_bonus.hpp"
#include "level/part_car.hpp"
#include "level/spawn.hpp"

NR_COMPONENT(StarFrozen);

namespace {

bool IsCarPart(const Engine::Contact& contact) {
    Engine::Object* other = contact.Other.Get();
    return other && other->GetComponent<PartCar>();
}

}  // namespace

void StarFrozen::Fields(Engine::FieldList& f) {
    f("_starFrozen", _starFrozen)("_star", _star)("_starFrozenGhost", _starFrozenGhost)(
        "_starGhost", _starGhost)("_prefabAnim", _prefabAnim)(
        "_prefabAnimUnfrozen", _prefabAnimUnfrozen)("_sound", _sound)(
        "_soundUnfrozen", _soundUnfrozen)("_ghost", _ghost);
}

void StarFrozen::OnCreate() {
    BaseStar::OnCreate();
    // The renderer has to be found before the first SwitchTo, or Show would have nothing to put
    // the frozen look on.
    _image = GetComponent<Engine::SpriteRenderer>();
    SwitchTo(State::Fozen);
}

void StarFrozen::SetGhost(bool ghost) {
    // Written before SwitchTo, which picks the sprite through Ghost(). The flag is stored even
    // when the star is no longer interactive and the switch is refused.
    _ghost = ghost;
    SwitchTo(State::Fozen);
}

void StarFrozen::Show(const std::shared_ptr<const Engine::Sprite>& look, bool on) {
    if (Engine::SpriteRenderer* image = _image.Get()) {
        // A null look keeps the current sprite, so Disable can hide the star without choosing a
        // picture.
        if (look) image->SetSprite(look);
        image->SetEnabled(on);
    }
    if (auto* collider = GetComponent<Engine::Collider>()) collider->SetEnabled(on);
}

void StarFrozen::SwitchTo(State state) {
    // This stands before the write to _state, so a refused switch leaves the state and the look in
    // agreement.
    if (!Interactive()) return;
    _state = state;
    switch (state) {
        case State::Fozen:
            Show(Ghost() ? _starFrozenGhost : _starFrozen, true);
            break;
        case State::WaitCarOut:
            Show(Ghost() ? _starGhost : _star, true);
            SpawnBeside(_prefabAnimUnfrozen, Owner(), Owner().Position());
            StartRoutine(CheckInsideCar());
            break;
        case State::Unfrozen:
            Show(Ghost() ? _starGhost : _star, true);
            AudioController::PlaySound(_soundUnfrozen, VolumeSound);
            break;
        case State::Collected:
            if (!Ghost()) {
                if (Engine::Object* anim = SpawnBeside(_prefabAnim, Owner(), Owner().Position()))
                    if (auto* bonus = anim->GetComponent<AnimBonus>())
                        bonus->SetValue(Game::FactorNutsForStar());
                EventCollected.Register(Engine::Weak<BaseStar>(this));
            }
            AudioController::PlaySound(_sound, VolumeSound);
            // Collected is passed through within one call. The nested switch turns off the picture
            // and the collider, and OnTriggerEnter has no branch for Disable.
            SwitchTo(State::Disable);
            break;
        case State::Disable:
            Show(nullptr, false);
            break;
    }
}

void StarFrozen::OnTriggerEnter(const Engine::Contact& contact) {
    if (!IsCarPart(contact)) return;
    // A touch during WaitCarOut matches neither branch, so a second wheel rolling in neither
    // collects the star nor starts another thaw.
    if (_state == State::Unfrozen)
        SwitchTo(State::Collected);
    else if (_state == State::Fozen)
        SwitchTo(State::WaitCarOut);
}

void StarFrozen::OnTriggerStay(const Engine::Contact& contact) {
    // One part is enough to set the flag, so the star waits until the body and the wheels have all
    // left.
    if (IsCarPart(contact)) _insideCar = true;
}

Engine::Routine StarFrozen::CheckInsideCar() {
    co_await Engine::WaitSeconds{SecondsBeforeCheck};
    for (;;) {
        // The flag covers the whole time since the last check. A contact early in the first half
        // second still reads as inside at the first check, even if the car has left since; the
        // flag is then cleared, and the star thaws one physics step later.
        if (!_insideCar) {
            SwitchTo(State::Unfrozen);
            co_return;
        }
        _insideCar = false;
        co_await Engine::NextPhysicsStep{};
    }
}
