#include "level/level_block.hpp"

#include <algorithm>
#include <string>

#include "audio/audio_controller.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/sprite_renderer.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/anim_bonus.hpp"
#include "level/barrel_events.hpp"
#include "level/part_car.hpp"

NR_COMPONENT(LevelBlock);

namespace {

Engine::Input* InputOf(Engine::World& world) {
    auto* system = world.GetSystem<Engine::InputSystem>();
    return system ? &system->State() : nullptr;
}

}  // namespace

void LevelBlock::Fields(Engine::FieldList& f) {
    f("_locked", _locked)("_zoneRemove", _zoneRemove)("_zoneRemoveTop", _zoneRemoveTop)(
        "_type", _type)("_animBonus", _animBonus)("_soundBonus", _soundBonus)(
        "_soundBeginDrag", _soundBeginDrag)("_soundEndDrag", _soundEndDrag)("_soundRemove",
                                                                            _soundRemove);
}

void LevelBlock::OnCreate() {
    _imageGlow = Owner().GetComponent<Engine::SpriteRenderer>();
    _subscriptions.emplace_back(Level::EventSwitchMode,
                                Core::Bind<&LevelBlock::OnSwitchMode>(this));
    _subscriptions.emplace_back(BarrelEvents::EventExplosion,
                                Core::Bind<&LevelBlock::OnExplosionBarrel>(this));
}

void LevelBlock::OnStart() {
    ShowGlow(!_locked);
    // A block just taken from the palette follows the pointer at once; one that came with the
    // layout, with the pointer up, only has its place checked against the band.
    _drag = StartRoutine(Drag());
    ArmBonus();
}

void LevelBlock::OnUpdate() {
    // Such a drag would end at once and silently; no need to look where the pointer is.
    if (_locked || _mode == Level::State::Game) return;
    Engine::Input* input = InputOf(GetWorld());
    if (!input || !input->PointerPressed() || _drag.IsRunning()) return;
    if (PointerOnBlock()) _drag = StartRoutine(Drag());
}

bool LevelBlock::PointerOnBlock() const {
    Engine::World& world = GetWorld();
    Engine::Vec2 screen = InputOf(world)->PointerPosition();
    Engine::Camera* camera = Engine::Camera::Main(world);
    auto* physics = world.GetSystem<Engine::Physics>();
    if (!camera || !physics) return false;
    Engine::Collider* hit = physics->OverlapPoint(camera->ScreenToWorld(screen), false);
    if (!hit || hit->Owner().GetComponentInParent<LevelBlock>() != this) return false;
    // A press on a control (the palette, the mode buttons) belongs to the UI, even where a
    // block stands behind it.
    auto* events = world.GetSystem<Engine::EventSystem>();
    return !events || !events->Raycast(world, screen);
}

void LevelBlock::OnSwitchMode(Level::State mode) {
    _mode = mode;
    ShowGlow(mode == Level::State::Edit && !_locked);
    ArmBonus();
}

void LevelBlock::ArmBonus() {
    const auto& configs = Game::BlocksConfig();
    auto config = std::find_if(configs.begin(), configs.end(),
                               [this](const BlockConfig& c) { return c.Type() == _type; });
    if (config == configs.end()) {
        Engine::Log::Warning("LevelBlock on '" + Owner().Name() + "': the kind " +
                             std::string(BlockName(_type)) + " is not configured; no bonus");
        _bonus = 0;
        return;
    }
    _bonus = config->Bonus();
}

void LevelBlock::ShowGlow(bool shown) {
    if (auto* glow = _imageGlow.Get()) glow->SetEnabled(shown);
}

namespace {

// While carried, the block and its glow are drawn above the palette and every control, so a
// block dragged back onto the palette to be removed stays in sight with its red glow.
class CarriedLook {
public:
    explicit CarriedLook(Engine::Object& block) {
        for (auto* d : block.GetComponentsInChildren<Engine::Drawable>(true)) {
            _saved.emplace_back(d, d->Layer());
            d->SetLayer(Engine::SortingLayer::Carried);
        }
    }
    ~CarriedLook() {
        for (auto& [drawable, layer] : _saved)
            if (auto* d = drawable.Get()) d->SetLayer(layer);
    }
    CarriedLook(const CarriedLook&) = delete;
    CarriedLook& operator=(const CarriedLook&) = delete;

private:
    std::vector<std::pair<Engine::Weak<Engine::Drawable>, Engine::SortingLayer>> _saved;
};

}  // namespace

Engine::Routine LevelBlock::Drag() {
    if (_locked || _mode == Level::State::Game) co_return;
    Engine::World& world = GetWorld();
    Engine::Input* input = InputOf(world);
    // A block the level's layout placed starts here with the pointer up: nobody picked it up
    // or dropped it, so it makes no sound.
    const bool picked = input && input->PointerHeld();
    if (picked) AudioController::PlaySound(_soundBeginDrag, 1.0f);
    EventMoveItem.Register(true);
    CarriedLook carried(Owner());

    while (input && input->PointerHeld()) {
        co_await Engine::NextFrame{};
        // The level is in world space: the pointer is mapped through the main camera.
        if (Engine::Camera* camera = Engine::Camera::Main(world))
            Owner().SetPosition(camera->ScreenToWorld(input->PointerPosition()));
        if (auto* glow = _imageGlow.Get())
            glow->SetColor(InBand(Owner().LocalPosition().y) ? GlowInside : GlowOutside);
    }

    // On a bound the block glows red but stays.
    float y = Owner().LocalPosition().y;
    const bool removed = y < _zoneRemove || y > _zoneRemoveTop;
    if (removed) world.Destroy(&Owner());
    EventMoveItem.Register(false);
    if (picked) AudioController::PlaySound(_soundEndDrag, 0.5f);
    // A block that cannot stay where it was dropped says so, over the drop itself.
    if (picked && removed && _soundRemove) AudioController::PlaySound(_soundRemove, 1.0f);
}

void LevelBlock::OnExplosionBarrel(Engine::Vec2 source, float force, float radius) {
    Engine::Vec2 d = Owner().Position() - source;
    float distance = d.Length();
    // At the source there is no direction to push in; a reach of zero pushes nothing.
    if (distance <= 0 || !(radius > 0)) return;
    float k = 1 - std::clamp(distance / radius, 0.0f, 1.0f);
    if (k <= 0) return;
    if (auto* body = GetComponent<Engine::Rigidbody>()) body->AddForce(d / distance * (force * k));
}

void LevelBlock::OnContactBegin(const Engine::Contact& contact) {
    if (_bonus == 0) return;
    Engine::Object* other = contact.Other.Get();
    if (!other || !other->GetComponent<PartCar>()) return;

    EventAddBonus.Register(static_cast<int>(_bonus));
    if (Engine::Object* anim = _animBonus.Instantiate(GetWorld(), Owner().Parent())) {
        anim->SetPosition(Owner().Position());
        anim->SetRotation(0);
        if (auto* bonus = anim->GetComponent<AnimBonus>())
            bonus->SetValue(static_cast<int>(_bonus));
    }
    _bonus = 0;
    AudioController::PlaySound(_soundBonus, 1.0f);
}
