// The curtain of scene changes: on fade-out it shows the lock (which takes every touch), sets the
// animation flag of the current style ("Show" for sky, "Show2" for darkness), plays its sound and,
// after the fade-out time, lets the switcher load the next scene; on fade-in it hides the lock,
// clears the flag and flips the style for the next change once the fade-in time has passed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/scenes/switching_scene.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/world/weak.hpp"

class AnimatorSwitching : public SwitchingScene {
public:
    void Fields(Engine::FieldList& f) override;
    void FadeIn() override;
    void FadeOut(std::function<void()> onSwitch) override;

    const std::string& Flag() const { return _flag; }

private:
    Engine::Routine AfterFadeOut(std::function<void()> onSwitch);
    Engine::Routine AfterFadeIn();
    void SetFlag(bool value);

    std::string _flagShow = "Show";
    std::string _flagShow2 = "Show2";
    float _durationFadeOut = 2;  // seconds of scaled time, for the fade-out and for the fade-in
    std::shared_ptr<Engine::AudioClip> _soundFadeIn;
    std::shared_ptr<Engine::AudioClip> _soundFadeOut;
    std::shared_ptr<Engine::AudioClip> _soundAlternativeFadeOut;
    float _volume = 1;
    Engine::Weak<Engine::Object> _lock;
    std::string _flag;
};
