// The level's goal: a trigger that announces every arrival of the car's body (the object with
// the car engine; a wheel does not count), and decorations that differ between building and
// driving. The level controller acts on the first arrival only; so does the finish's sound, once
// per run.
#pragma once

#include <memory>
#include <vector>

#include "core/events/subscription.hpp"
#include "core/events/type_event.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/physics/contact.hpp"
#include "engine/world/component.hpp"
#include "level/level.hpp"

class Finish : public Engine::Component, public Engine::ContactListener {
public:
    // Every entry of the car's body into the trigger, in any mode.
    static inline Core::TypeEvent<> EventCome{"Finish.EventCome"};

    void Fields(Engine::FieldList& f) override;

    void OnTriggerEnter(const Engine::Contact& contact) override;

protected:
    void OnCreate() override;

private:
    void OnSwitchMode(Level::State state);

    // Until the first switch the decorations keep the look the scene gave them.
    std::vector<Engine::Weak<Engine::Object>> showInGame;   // active only in Game mode
    std::vector<Engine::Weak<Engine::Object>> showInBuild;  // active only in Edit mode
    std::shared_ptr<Engine::AudioClip> _sound;              // the car's first arrival
    bool _sounded = false;                                  // in this run
    std::vector<Core::Subscription> _subscriptions;         // end with this component
};
