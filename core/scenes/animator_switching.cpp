/*
 * Splits each fade into an immediate part, which sets the lock, the animator flag and the sound,
 * and a coroutine that finishes the change after a wait. FadeOut picks the flag and FadeIn clears
 * that same one, so a FadeOut has to come first.
 */
#include "core/scenes/animator_switching.hpp"

#include "audio/audio_controller.hpp"
#include "core/scenes/type_scene.hpp"
#include "engine/anim/animator.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(AnimatorSwitching);

void AnimatorSwitching::Fields(Engine::FieldList& f) {
    f("_flagShow", _flagShow)("_flagShow2", _flagShow2)("_durationFadeOut", _durationFadeOut)(
        "_soundFadeIn", _soundFadeIn)("_soundFadeOut", _soundFadeOut)(
        "_soundAlternativeFadeOut", _soundAlternativeFadeOut)("_volume", _volume)("_lock", _lock);
}

void AnimatorSwitching::SetFlag(bool value) {
    if (auto* animator = GetComponent<Engine::Animator>()) animator->SetBool(_flag, value);
}

void AnimatorSwitching::FadeOut(std::function<void()> onSwitch) {
    if (auto* lock = _lock.Get()) lock->SetActive(true);
    _flag = TypeSwitchingExt::IsCurrent(TypeSwitching::Sky) ? _flagShow : _flagShow2;
    SetFlag(true);
    // The coroutine takes the callback by value, so it stays alive through the wait.
    StartRoutine(AfterFadeOut(std::move(onSwitch)));
    AudioController::PlaySound(_flag == _flagShow ? _soundFadeOut : _soundAlternativeFadeOut,
                               _volume);
}

Engine::Routine AnimatorSwitching::AfterFadeOut(std::function<void()> onSwitch) {
    co_await Engine::WaitSeconds{_durationFadeOut};
    if (onSwitch) onSwitch();
}

void AnimatorSwitching::FadeIn() {
    if (auto* lock = _lock.Get()) lock->SetActive(false);
    SetFlag(false);
    StartRoutine(AfterFadeIn());
    if (_flag == _flagShow) AudioController::PlaySound(_soundFadeIn, _volume);
}

Engine::Routine AnimatorSwitching::AfterFadeIn() {
    co_await Engine::WaitSeconds{_durationFadeOut};
    // The style moves on only after the wait, so a CanvasScene told to fade in meanwhile still
    // sees the style its fade-out had.
    TypeSwitchingExt::Next();
}
