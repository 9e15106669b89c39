// Sounds on controls: every click sounds, toggles stay silent while their screen sets them up.
#include "audio/play_sound_components.hpp"

#include <gtest/gtest.h>

#include "audio/audio_controller.hpp"
#include "engine/audio/audio_channel.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/content_fixture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/world/world.hpp"
#include "tests/engine/audio/sound_files.hpp"

namespace {

// Drives controls frame by frame and counts the sounds AudioController reports as playing. Control
// writes JSON through the content fixture, loads it as a template and instantiates it in the
// world. The clip cache is emptied before the wav is written, so a clip cached by an earlier test
// can't stand in for it. The tick lasts a second while the counted triggers are one frame apart,
// so the first sound is still playing when the second starts.
class PlaySoundTest : public Engine::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        Engine::AudioClip::ClearCache();
        auto bytes = Engine::TestSounds::Wav(1000, 1, 16, 1000);  // one second
        Write("sounds/tick.wav", std::string(bytes.begin(), bytes.end()));
        world.AddSystem(std::make_unique<Engine::AudioSystem>(Engine::AudioSystem::Output::None));
        AudioController::Init();
    }
    void TearDown() override { ContentFixture::TearDown(); }
    // One-shots playing now (the controller's first channel is the music).
    int OneShots() { return AudioController::PlayingSounds(); }
    Engine::Object* Control(const char* fields) {
        Write("control.json", fields);
        auto t = Engine::Template::Load("control.json");
        // ASSERT_TRUE won't compile in a function that returns a value, so the check is an EXPECT
        // and a failed load returns null.
        EXPECT_TRUE(t);
        return t ? t->Instantiate(world) : nullptr;
    }
    Engine::World world;
};

TEST_F(PlaySoundTest, TwoQuickClicksPlayTwoOverlappingSounds) {
    Engine::Object* o = Control(R"({"components": [{"type": "Button"},
        {"type": "PlaySoundOnClickButton", "fields": {"_sound": "sounds/tick.wav"}}]})");
    world.RunFrame(1.0 / 60);  // started: the handler is on the button
    o->GetComponent<Engine::Button>()->Click();
    world.RunFrame(1.0 / 60);
    o->GetComponent<Engine::Button>()->Click();
    EXPECT_EQ(OneShots(), 2);
}

TEST_F(PlaySoundTest, AToggleSoundsOnlyAfterItsDelay) {
    Engine::Object* o = Control(R"({"components": [{"type": "Toggle"},
        {"type": "PlaySoundOnClickToggle", "fields": {"_sound": "sounds/tick.wav", "_delayBeforeWork": 0.5}}]})");
    auto* toggle = o->GetComponent<Engine::Toggle>();
    world.RunFrame(1.0 / 60);
    // Falls inside the 0.5 s delay, so the change must stay silent.
    toggle->SetIsOn(!toggle->IsOn());
    EXPECT_EQ(OneShots(), 0);
    // 31 frames of 1/60 s make about 0.517 s, just past the delay.
    for (int i = 0; i < 31; ++i) world.RunFrame(1.0 / 60);
    toggle->SetIsOn(!toggle->IsOn());
    world.RunFrame(1.0 / 60);
    toggle->SetIsOn(!toggle->IsOn());
    EXPECT_EQ(OneShots(), 2) << "on and off both sound";
}

}  // namespace
