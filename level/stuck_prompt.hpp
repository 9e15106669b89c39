// Help for a child whose car is stuck: it watches the car in Game mode and, when the car has not
// moved for a few seconds or has left the world (fallen into a pit, off an end), makes the Edit
// button pulse with a sound, inviting a retry. It sits on an object that stays active in both
// modes (the mode buttons' group), so that it hears every mode switch. Nothing is taken away: the
// run goes on until the child presses the button, and the prompt ends with Edit mode or the finish.
#pragma once

#include <memory>
#include <vector>

#include "core/events/subscription.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/draw/world_box.hpp"
#include "engine/world/component.hpp"
#include "engine/world/vec2.hpp"
#include "level/level.hpp"

class LevelConfig;

class StuckPrompt : public Engine::Component {
public:
    bool Prompting() const { return _prompting; }
    Engine::Object* Button() const { return _button.Get(); }

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void OnSwitchMode(Level::State mode);
    void OnFinish();
    void Prompt(bool on);
    bool FindCar();
    Engine::Routine Pulse();

    Engine::Weak<Engine::Object> _button;  // the Edit button, which pulses
    float _secondsStill = 3;               // scaled seconds without moving before the prompt
    float _stillDistance = 0.05f;  // world units the car may jiggle and still count as still
    float _besideWorld = 4;        // world units beyond the playable area that count as gone
    float _pulseScale = 1.2f;      // the button's largest size in a pulse
    float _pulseSeconds = 0.8f;
    std::shared_ptr<Engine::AudioClip> _sound;

    Level::State _mode = Level::State::Edit;
    bool _finished = false;
    bool _prompting = false;
    Engine::Vec2 _lastPlace;
    Engine::Weak<Engine::Object> _car;  // found at the run's first look
    Engine::WorldBox _area;             // the playable area then, widened by _besideWorld
    double _stillFor = 0;
    Engine::Vec2 _scale{1, 1};  // the button's own scale, given back when the prompt ends
    Engine::RoutineHandle _pulse;
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
