/*
 * Shows a full-screen ad made from a template and freezes the game below it. Open saves the time
 * scale and the audio pause state before changing them; OnDestroy puts them back and reports the
 * close, so both hang on the destruction of the screen and not on the close button. In between,
 * OnUpdate counts the real time and gives the reward.
 */
#include "platform/ad_network/test_ad_screen.hpp"

#include <cmath>

#include "engine/audio/audio_system.hpp"
#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Platform {
namespace {

Engine::Weak<TestAdScreen> current;

}  // namespace

NR_COMPONENT(TestAdScreen);

void TestAdScreen::Fields(Engine::FieldList& f) {
    f("_closeButton", _closeButton)("_network", _network)("_note", _note);
}

TestAdScreen* TestAdScreen::Open(Options options) {
    Engine::World* world = Engine::World::Current();
    if (!world) return nullptr;
    std::string error;
    auto screenTemplate = Engine::Template::Load(TemplatePath, &error);
    if (!screenTemplate) {
        Engine::Log::Error("ADS! the test ad cannot be shown: " + error);
        return nullptr;
    }
    Engine::Object* object = screenTemplate->Instantiate(*world);
    world->KeepAcrossScenes(object);  // a scene that finishes loading meanwhile leaves it open
    auto* screen = object->GetComponent<TestAdScreen>();
    if (!screen) {
        Engine::Log::Error(std::string("ADS! ") + TemplatePath + " has no TestAdScreen");
        world->Destroy(object);
        return nullptr;
    }
    screen->_options = std::move(options);
    if (auto* label = screen->_network.Get()) label->SetText(screen->_options.network);
    Engine::Time& time = world->GetTime();
    screen->_savedScale = time.TimeScale;
    time.TimeScale = 0;
    if (auto* audio = world->GetSystem<Engine::AudioSystem>()) {
        screen->_savedPaused = audio->Paused();
        audio->SetPaused(true);
    }
    // Tells OnDestroy that there is something to restore; a screen given up on the failure paths
    // above leaves the time scale and the sound alone.
    screen->_paused = true;
    screen->ShowCountdown();
    current = screen;
    return screen;
}

TestAdScreen* TestAdScreen::Current() {
    return current.Get();
}

void TestAdScreen::OnCreate() {
    if (auto* button = _closeButton.Get()) button->OnClick().AddListener(this, [this] { Close(); });
}

void TestAdScreen::Close() {
    if (!IsDestroying()) GetWorld().Destroy(&Owner());
}

void TestAdScreen::OnUpdate() {
    // Unscaled time, because the time scale is 0 while the ad is open and a scaled delta would
    // hold the countdown still.
    _secondsOpen += GetWorld().GetTime().UnscaledDeltaTime;
    if (_options.rewarded && !_rewardGiven && _secondsOpen >= _options.rewardSeconds) {
        // Set before the callback, so the callback already sees Rewarded() as true.
        _rewardGiven = true;
        if (_options.onReward) _options.onReward();
    }
    ShowCountdown();
}

void TestAdScreen::ShowCountdown() {
    auto* note = _note.Get();
    if (!note) return;
    if (!_options.rewarded) {
        note->SetText("This is only a test. There is nothing to buy here.");
    } else if (_rewardGiven) {
        note->SetText("Well done! Your reward is ready.");
    } else {
        // Rounded up, so 0 is not shown while time is left: with 5 seconds to watch and 1.2 gone,
        // 3.8 shows as 4.
        int left = static_cast<int>(std::ceil(_options.rewardSeconds - _secondsOpen));
        note->SetText("Your reward comes in " + std::to_string(left < 0 ? 0 : left) + "...");
    }
}

void TestAdScreen::OnDestroy() {
    if (_paused) {
        GetWorld().GetTime().TimeScale = _savedScale;
        if (auto* audio = GetWorld().GetSystem<Engine::AudioSystem>())
            audio->SetPaused(_savedPaused);
    }
    if (current.Get() == this) current = nullptr;
    // Comes last, so a callback that opens another ad saves the game's own time scale and not the
    // 0 of this screen.
    if (auto onClosed = std::move(_options.onClosed)) onClosed(_secondsOpen);
}

}  // namespace Platform
