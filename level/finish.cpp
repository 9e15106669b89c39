/*
 * Sends EventCome when the car's body enters the trigger, and shows or hides two lists of
 * decorations whenever the level's mode event arrives.
 */
#include "level/finish.hpp"

#include "audio/audio_controller.hpp"
#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"
#include "level/car_engine.hpp"

NR_COMPONENT(Finish);

void Finish::Fields(Engine::FieldList& f) {
    f("showInGame", showInGame)("showInBuild", showInBuild)("_sound", _sound);
}

void Finish::OnCreate() {
    _subscriptions.emplace_back(Level::EventSwitchMode, Core::Bind<&Finish::OnSwitchMode>(this));
}

void Finish::OnSwitchMode(Level::State state) {
    // Every mode event counts as a new run, even one for the mode already in force, so the sound
    // can play again after it.
    _sounded = false;
    // The entries are weak references: a decoration that has been destroyed is skipped.
    for (const auto& object : showInGame)
        if (object) object->SetActive(state == Level::State::Game);
    for (const auto& object : showInBuild)
        if (object) object->SetActive(state == Level::State::Edit);
}

void Finish::OnTriggerEnter(const Engine::Contact& contact) {
    Engine::Object* other = contact.Other.Get();
    if (!other || !other->GetComponent<CarEngine>()) return;
    EventCome.Register();
    if (_sound && !_sounded) AudioController::PlaySound(_sound, 1.0f);
    _sounded = true;
}
