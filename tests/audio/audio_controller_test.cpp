// The audio controller: music lists that resume, ambient loops, one-shots and the sound switch.
#include "audio/audio_controller.hpp"

#include <gtest/gtest.h>

#include "audio/list_music_config.hpp"
#include "engine/audio/audio_channel.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/content_fixture.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/world.hpp"
#include "tests/engine/audio/sound_files.hpp"

namespace {

using Engine::AudioChannel;
using Engine::AudioClip;

constexpr double kFrame = 1.0 / 60;

class AudioControllerTest : public Engine::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        AudioClip::ClearCache();
        // Clips of 0.5 s, 1 s and 2 s at 1000 frames a second.
        for (auto [name, frames] :
             {std::pair{"a.wav", 500}, {"b.wav", 1000}, {"c.wav", 2000}, {"shot.wav", 250}}) {
            auto bytes = Engine::TestSounds::Wav(1000, 1, 16, frames);
            Write(std::string("sounds/") + name, std::string(bytes.begin(), bytes.end()));
        }
        a = AudioClip::Load("sounds/a.wav");
        b = AudioClip::Load("sounds/b.wav");
        c = AudioClip::Load("sounds/c.wav");
        shot = AudioClip::Load("sounds/shot.wav");
        audio = static_cast<Engine::AudioSystem*>(world.AddSystem(
            std::make_unique<Engine::AudioSystem>(Engine::AudioSystem::Output::None)));
        AudioController::Init();
    }
    void TearDown() override { ContentFixture::TearDown(); }
    AudioChannel* Music() {
        return AudioController::Object()->GetComponents<AudioChannel>().front();
    }
    std::vector<AudioChannel*> Channels() {
        return AudioController::Object()->GetComponents<AudioChannel>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
    }

    Engine::World world;
    Engine::AudioSystem* audio = nullptr;
    std::shared_ptr<AudioClip> a, b, c, shot;
};

TEST_F(AudioControllerTest, ListsResumeByTheRepeatRule) {
    // A, B, C with two resumes on the same clip: A, A, then B.
    ListMusicConfig list({a, b, c}, 2);
    std::vector<std::shared_ptr<AudioClip>> got;
    for (int i = 0; i < 4; ++i) got.push_back(list.Current());
    EXPECT_EQ(got, (std::vector<std::shared_ptr<AudioClip>>{a, a, b, b}));
    // With no resumes allowed, even the first activation moves on.
    ListMusicConfig eager({a, b, c}, 0);
    EXPECT_EQ(eager.Current(), b);
    EXPECT_EQ(eager.Next(), c);
    EXPECT_EQ(eager.Next(), a);
}

TEST_F(AudioControllerTest, EqualityIsOneSided) {
    ListMusicConfig ab({a, b}, 0), justA(a), abRepeat({a, b}, 1);
    EXPECT_TRUE(justA.Equals(&ab));
    EXPECT_FALSE(ab.Equals(&justA));
    EXPECT_FALSE(ab.Equals(&abRepeat));
    EXPECT_FALSE(ab.Equals(nullptr));
}

TEST_F(AudioControllerTest, MusicGoesOnForAnEqualListAndSwitchesForAnotherAndResumes) {
    AudioController::PlayMusic(a);
    Frames(10);
    double position = Music()->Position();
    AudioController::PlayMusic(a);
    EXPECT_DOUBLE_EQ(Music()->Position(), position) << "the same music is not restarted";

    ListMusicConfig mapList({a, b}, 0);
    AudioController::PlayListMusic(&mapList);  // {A, B} while {A} plays: switches
    EXPECT_EQ(Music()->Clip(), b);
    ListMusicConfig levelList(a);
    AudioController::PlayListMusic(&levelList);  // {A} equals {A, B}: nothing changes
    EXPECT_EQ(Music()->Clip(), b);

    // The music step plays the list on: after B (1 s) comes A.
    Frames(61);
    EXPECT_EQ(Music()->Clip(), a);
    EXPECT_TRUE(Music()->IsPlaying());

    // Away to another list and back: the remembered list resumes at its place.
    ListMusicConfig other(c);
    AudioController::PlayListMusic(&other);
    EXPECT_EQ(Music()->Clip(), c);
    ListMusicConfig mapAgain({a, b}, 0);
    AudioController::PlayListMusic(&mapAgain);
    EXPECT_EQ(Music()->Clip(), b) << "remembered at A, the resume moves on to B";

    AudioController::PlayListMusic(nullptr);
    EXPECT_EQ(Music()->Clip(), nullptr);
    Frames(5);
    EXPECT_FALSE(Music()->IsPlaying());
}

TEST_F(AudioControllerTest, OneShotsOverlapAndGoAfterTheirLength) {
    AudioController::PlayMusic(c);
    AudioController::PlaySound(shot, 1);
    AudioController::PlaySound(shot, 1);
    AudioController::PlaySound(shot, 0.5f);
    EXPECT_EQ(AudioController::PlayingSounds(), 1)
        << "the same clip started thrice in one frame sounds once";
    Frames(1);
    AudioController::PlaySound(shot, 1);
    EXPECT_EQ(AudioController::PlayingSounds(), 2) << "a frame later it overlaps";
    Frames(13);
    EXPECT_EQ(AudioController::PlayingSounds(), 2);
    Frames(3);  // 0.25 s of real time has passed for both
    EXPECT_EQ(AudioController::PlayingSounds(), 0);
    EXPECT_TRUE(Music()->IsPlaying()) << "one-shots never cut the music";

    Engine::Log::Capture log;
    AudioController::PlaySound(nullptr, 1);
    EXPECT_TRUE(log.Contains("Try play null sound."));
}

TEST_F(AudioControllerTest, OneShotChannelsAreReusedAndABurstLeavesFewBehind) {
    // One sound a frame, each ending before the next starts: one channel serves them all.
    for (int i = 0; i < 20; ++i) {
        AudioController::PlaySound(i % 2 ? shot : a, 0.7f);
        Frames(31);
    }
    EXPECT_EQ(Channels().size(), 2u) << "the music and one one-shot channel";
    // A burst of many at once takes a channel each; once over, only a few stay for reuse.
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < 40; ++i) {
        auto bytes = Engine::TestSounds::Wav(1000, 1, 16, 250);
        const std::string path = "sounds/burst" + std::to_string(i) + ".wav";
        Write(path, std::string(bytes.begin(), bytes.end()));
        clips.push_back(AudioClip::Load(path));
    }
    for (const auto& clip : clips) AudioController::PlaySound(clip, 1);
    EXPECT_EQ(AudioController::PlayingSounds(), 40);
    Frames(16);
    EXPECT_EQ(AudioController::PlayingSounds(), 0);
    EXPECT_LT(Channels().size(), 40u);
    for (AudioChannel* channel : Channels()) EXPECT_NE(channel->Clip(), clips.back());
}

TEST_F(AudioControllerTest, AOneShotHeldByTheGamesPauseEndsAfterItsWholeLength) {
    AudioController::PlaySound(shot, 1);  // 0.25 s
    Frames(6);
    audio->SetPaused(true);
    Frames(60);
    EXPECT_EQ(AudioController::PlayingSounds(), 1) << "held, not ended, by the pause";
    audio->SetPaused(false);
    Frames(8);
    EXPECT_EQ(AudioController::PlayingSounds(), 1);
    Frames(2);  // 6 + 10 frames of unpaused time: its 0.25 s are over
    EXPECT_EQ(AudioController::PlayingSounds(), 0);
    AudioController::PlaySound(a, 1);
    EXPECT_EQ(Channels().size(), 2u) << "the same channel plays the next one";
}

TEST_F(AudioControllerTest, AnAmbientLoopIsStartedOnceAndStopped) {
    AudioController::PlayAmbient(b, 1.5f);
    ASSERT_EQ(Channels().size(), 2u);
    AudioChannel* engine = Channels()[1];
    EXPECT_FLOAT_EQ(engine->Volume(), 1.0f);
    EXPECT_TRUE(engine->Loop());
    AudioController::PlayAmbient(b, 0.2f);
    EXPECT_EQ(Channels().size(), 2u);
    EXPECT_FLOAT_EQ(engine->Volume(), 1.0f);
    Frames(120);
    EXPECT_TRUE(engine->IsPlaying()) << "loops past its length";
    AudioController::StopAmbient(a);  // not playing: nothing changes
    Frames(1);
    EXPECT_EQ(Channels().size(), 2u);
    AudioController::StopAmbient(b);
    Frames(1);
    EXPECT_EQ(Channels().size(), 1u);
}

TEST_F(AudioControllerTest, TheSoundSwitchSetsTheMasterVolume) {
    AudioController::setSoundOn(false);
    EXPECT_FALSE(AudioController::isSoundOn());
    EXPECT_FLOAT_EQ(audio->MasterVolume(), 0.0f);
    AudioController::setSoundOn(true);
    EXPECT_TRUE(AudioController::isSoundOn());
    EXPECT_FLOAT_EQ(audio->MasterVolume(), 1.0f);
}

}  // namespace
