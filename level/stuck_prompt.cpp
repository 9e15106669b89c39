/*
 * Each frame of a run compares the car's place with the last one noted and turns the result into a
 * single stuck flag. Prompt acts only when that flag changes, starting or stopping the Pulse
 * routine that scales the button. A mode switch clears the timer, the noted place and the car, so
 * the next run looks everything up afresh; a finish ends the watching for good.
 */
#include "level/stuck_prompt.hpp"

#include <cmath>

#include "audio/audio_controller.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "level/car_engine.hpp"
#include "level/finish.hpp"
#include "level/level_config.hpp"

NR_COMPONENT(StuckPrompt);

void StuckPrompt::Fields(Engine::FieldList& f) {
    f("_button", _button)("_secondsStill", _secondsStill)("_stillDistance", _stillDistance)(
        "_besideWorld", _besideWorld)("_pulseScale", _pulseScale)("_pulseSeconds", _pulseSeconds)(
        "_sound", _sound);
}

void StuckPrompt::OnCreate() {
    // Read before any pulse has altered it, since Prompt and Pulse both scale from this value.
    if (Engine::Object* button = _button.Get()) _scale = button->LocalScale();
    _subscriptions.emplace_back(Level::EventSwitchMode,
                                Core::Bind<&StuckPrompt::OnSwitchMode>(this));
    _subscriptions.emplace_back(Finish::EventCome, Core::Bind<&StuckPrompt::OnFinish>(this));
}

void StuckPrompt::OnSwitchMode(Level::State mode) {
    _mode = mode;
    _stillFor = 0;
    _lastPlace = {std::nanf(""), 0};  // the first look sets it
    _car = {};
    Prompt(false);
}

bool StuckPrompt::FindCar() {
    LevelConfig* layout = GetWorld().FindComponent<LevelConfig>();
    CarEngine* car = layout ? layout->Car() : nullptr;
    if (!car) return false;
    _car = Engine::Weak<Engine::Object>(&car->Owner());
    _area = layout->PlayArea().Widened(_besideWorld);
    return true;
}

void StuckPrompt::OnFinish() {
    _finished = true;
    Prompt(false);
}

void StuckPrompt::OnUpdate() {
    if (_mode != Level::State::Game || _finished) return;
    // Looked for once a run: the playable area as it stands when the car sets off.
    if (!_car.Get() && !FindCar()) return;
    const Engine::Vec2 at = _car.Get()->Position();
    // Comparisons with NaN are false, so the first look needs its own test. The noted place moves
    // only past the threshold, so slow creeping adds up: at 0.02 a frame and a limit of 0.05, the
    // third frame resets the timer.
    if (std::isnan(_lastPlace.x) || (at - _lastPlace).Length() > _stillDistance) {
        _lastPlace = at;
        _stillFor = 0;
    } else {
        _stillFor += GetWorld().GetTime().DeltaTime;
    }
    // Height above the area is not tested, so a high jump does not count as gone.
    const bool gone =
        !_area.Empty() && (at.y < _area.min.y || at.x < _area.min.x || at.x > _area.max.x);
    const bool stuck = gone || _stillFor >= _secondsStill;
    if (stuck != _prompting) Prompt(stuck);
}

void StuckPrompt::Prompt(bool on) {
    if (on == _prompting) return;
    _prompting = on;
    StopRoutine(_pulse);
    // The routine may have stopped in mid-swell.
    if (Engine::Object* button = _button.Get()) button->SetLocalScale(_scale);
    if (!on) return;
    AudioController::PlaySound(_sound, 1.0f);
    _pulse = StartRoutine(Pulse());
}

Engine::Routine StuckPrompt::Pulse() {
    constexpr double kTwoPi = 6.283185307179586;
    double t = 0;
    for (;;) {
        co_await Engine::NextFrame{};
        // Real time: the invitation goes on even while the game's time is stopped.
        t += GetWorld().GetTime().UnscaledDeltaTime;
        const double phase = _pulseSeconds > 0 ? t / _pulseSeconds : 0;
        // Runs from 0 to _pulseScale - 1 and back: with 1.2 and 0.8 s, the factor is 1.2 at 0.4 s
        // and 1 again at 0.8 s.
        const float grow =
            (_pulseScale - 1) * 0.5f * static_cast<float>(1 - std::cos(kTwoPi * phase));
        if (Engine::Object* button = _button.Get()) button->SetLocalScale(_scale * (1 + grow));
    }
}
