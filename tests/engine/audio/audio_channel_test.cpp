// Channels on the engine clock: one-shots end after exactly their length in frames, loops go
// on, Stop, Pause and the global pause hold the position; the same with SDL's dummy device and
// with no device. Then what reaches the device: voices, volumes, the music stream, teardown.
#include "engine/audio/audio_channel.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_system.hpp"
#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/world.hpp"
#include "tests/engine/audio/sound_files.hpp"

namespace Engine {

// gtest finds this overload by argument-dependent lookup, so it has to stand in namespace Engine
// with AudioSystem and not in the unnamed namespace below. Without it a failed parameterized test
// would print its parameter as raw bytes.
inline void PrintTo(AudioSystem::Output output, std::ostream* os) {
    *os << (output == AudioSystem::Output::Device ? "Output::Device" : "Output::None");
}

namespace {

using namespace TestSounds;
using Output = AudioSystem::Output;

// One frame at 60 per second. The frame counts below follow from it: a clip of 0.5 s takes 30
// frames, one of 0.1 s takes 6.
constexpr double kFrame = 1.0 / 60;

// A world with an AudioSystem, kept free of gtest so that both the parameterized suite and the
// plain device suite can take it in as a second base beside their own gtest base.
class AudioFixture {
public:
    explicit AudioFixture(Output output) {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // as ctest sets it, for runs outside ctest
        Log::SetQuiet(true);
        // The world takes ownership; system is a borrowed pointer that dangles once the world is
        // reset, so no test may use it after that.
        system = static_cast<AudioSystem*>(world->AddSystem(std::make_unique<AudioSystem>(output)));
    }
    ~AudioFixture() {
        // The world goes first, while the log is still quiet and the sound folder still exists.
        // Left to the member destructors it would go down after the log had been switched back.
        world.reset();
        Log::SetQuiet(false);
    }

    // Makes a new object with its own channel per call, so two calls with one path give two
    // independent channels. The channel comes back stopped; the world owns it.
    AudioChannel* Channel(const std::string& clipPath, bool loop = false) {
        auto* c = world->CreateObject("speaker")->AddComponent<AudioChannel>();
        c->SetClip(AudioClip::Load(clipPath));
        c->SetLoop(loop);
        return c;
    }
    void Frames(int count, double seconds = kFrame) {
        // Runs whole world frames back to back without waiting, so the engine clock moves much
        // faster than real time. A device voice may therefore still sound when the clock says its
        // clip is over.
        for (int i = 0; i < count; ++i) world->RunFrame(seconds);
    }

    SoundFolder folder;  // outlives the world, whose channels hold clips
    std::unique_ptr<World> world = std::make_unique<World>();
    AudioSystem* system = nullptr;
};

// Every case of the clock runs with the dummy device and with none: they must agree exactly.
class AudioClock : public ::testing::TestWithParam<Output>, public AudioFixture {
public:
    // gtest sets the parameter before it constructs the test object, which is why GetParam can
    // already be used here to choose the output.
    AudioClock() : AudioFixture(GetParam()) {}
};

// The lambda names the two runs, since gtest accepts nothing but letters, digits and underscores
// in such a name.
INSTANTIATE_TEST_SUITE_P(Outputs, AudioClock, ::testing::Values(Output::Device, Output::None),
                         [](const auto& info) {
                             return info.param == Output::Device ? "DummyDevice" : "NoDevice";
                         });

TEST_P(AudioClock, OpensTheDeviceOnlyWhenAskedTo) {
    EXPECT_EQ(system->HasDevice(), GetParam() == Output::Device);
}

TEST_P(AudioClock, AOneShotStopsExactlyWhenItsLengthHasPassedInFrames) {
    struct Case {
        std::string path;
        double frameSeconds;
        int framesPlaying;  // frames after Play during which it still plays
    };
    // framesPlaying is the length divided by the frame time: 22050 samples at 44100 Hz are 0.5 s,
    // or 30 frames of 1/60; 800 at 8000 Hz are 0.1 s, or 5 frames of 1/50; 16000 at 48000 Hz are a
    // third of a second, or 10 frames of 1/30. The rows also vary sample rate, channel count,
    // sample size and file format.
    const Case cases[] = {
        {folder.Write("sounds/half.wav", Wav(44100, 2, 16, 22050)), kFrame, 30},
        {folder.Write("sounds/tenth.wav", Wav(8000, 1, 8, 800)), 1.0 / 50, 5},
        {folder.Write("sounds/third.wav", Wav(48000, 1, 16, 16000)), 1.0 / 30, 10},
        {folder.CopyTestData("sounds/tone.ogg"), kFrame, 15},
        {folder.Write("sounds/one.mid", MidiOfSeconds(1.0)), kFrame, 60},
    };
    for (const Case& c : cases) {
        AudioChannel* channel = Channel(c.path);
        channel->Play();
        EXPECT_TRUE(channel->IsPlaying()) << c.path;
        // Stops one frame short of the end: for the first row 29 frames, position 29/60 s. The
        // next frame has to end the sound, although thirty added steps of 1/60 need not sum to
        // exactly 0.5 in floating point.
        Frames(c.framesPlaying - 1, c.frameSeconds);
        EXPECT_TRUE(channel->IsPlaying()) << c.path;
        EXPECT_NEAR(channel->Position(), (c.framesPlaying - 1) * c.frameSeconds, 1e-9) << c.path;
        Frames(1, c.frameSeconds);
        EXPECT_FALSE(channel->IsPlaying()) << c.path;
        // A finished channel reads position 0 and not its length, the same as after Stop.
        EXPECT_EQ(channel->Position(), 0) << c.path;
    }
    EXPECT_EQ(system->SoundingVoices(), 0);
}

TEST_P(AudioClock, ALoopPlaysOnAndItsPositionWraps) {
    AudioChannel* channel = Channel(folder.Write("sounds/half.wav", Wav(8000, 1, 8, 4000)), true);
    channel->Play();
    Frames(100);
    EXPECT_TRUE(channel->IsPlaying());
    // 100 frames are 1.667 s: three full rounds of 0.5 s and 0.167 s into the fourth. The tight
    // tolerance checks that wrapping keeps the remainder and does not jump to 0 at each end.
    EXPECT_NEAR(channel->Position(), 100 * kFrame - 3 * 0.5, 1e-9);

    // Turning the loop off lets the current play-through finish: 20 more frames to 0.5 s.
    channel->SetLoop(false);
    Frames(19);
    EXPECT_TRUE(channel->IsPlaying());
    Frames(1);
    EXPECT_FALSE(channel->IsPlaying());
}

TEST_P(AudioClock, TurningTheLoopOnWhilePlayingCarriesOnPastTheEnd) {
    AudioChannel* channel = Channel(folder.Write("sounds/half.wav", Wav(8000, 1, 8, 4000)));
    channel->Play();
    Frames(10);
    // Switched on at frame 10 of 30, with the voice already started as a one-shot. 45 more frames
    // make 55, or 0.917 s, so the clock wraps once and stands at 0.417 s.
    channel->SetLoop(true);
    Frames(45);
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_NEAR(channel->Position(), 55 * kFrame - 0.5, 1e-9);
    EXPECT_EQ(system->SoundingVoices(), system->HasDevice() ? 1 : 0);  // restarted as a loop
}

TEST_P(AudioClock, StopEndsAtOnceAndPlayStartsFromTheBeginning) {
    AudioChannel* channel = Channel(folder.Write("sounds/half.wav", Wav(8000, 1, 8, 4000)));
    channel->Play();
    Frames(10);
    // Stop is told apart from Pause by the position: it drops to 0 and stays there while frames go
    // on.
    channel->Stop();
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_EQ(channel->Position(), 0);
    Frames(5);
    EXPECT_EQ(channel->Position(), 0);

    channel->Play();
    Frames(10);
    channel->Play();  // again while playing: from the start
    EXPECT_EQ(channel->Position(), 0);
    // 29 frames count from the second Play. Had it kept the ten frames played before, the sound
    // would have ended after 20.
    Frames(29);
    EXPECT_TRUE(channel->IsPlaying());
    Frames(1);
    EXPECT_FALSE(channel->IsPlaying());
}

TEST_P(AudioClock, PauseHoldsThePositionUntilUnPause) {
    AudioChannel* channel = Channel(folder.Write("sounds/half.wav", Wav(8000, 1, 8, 4000)));
    channel->Play();
    Frames(10);
    channel->Pause();
    // A channel paused by itself does not read as playing, unlike one held by the global pause,
    // which still does.
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_TRUE(channel->IsPaused());
    Frames(100);
    EXPECT_NEAR(channel->Position(), 10 * kFrame, 1e-9);
    channel->UnPause();
    EXPECT_TRUE(channel->IsPlaying());
    // 10 frames passed before the pause, so 20 of the 30 are left; the 100 frames in between must
    // not count.
    Frames(19);
    EXPECT_TRUE(channel->IsPlaying());
    Frames(1);
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_FALSE(channel->IsPaused());

    channel->Pause();  // not playing: nothing to pause
    EXPECT_FALSE(channel->IsPaused());
}

TEST_P(AudioClock, TheGlobalPauseStopsTheClockButChannelsStillReadAsPlaying) {
    AudioChannel* channel = Channel(folder.Write("sounds/half.wav", Wav(8000, 1, 8, 4000)));
    channel->Play();
    Frames(10);
    system->SetPaused(true);
    Frames(100);
    EXPECT_TRUE(channel->IsPlaying());
    EXPECT_NEAR(channel->Position(), 10 * kFrame, 1e-9);

    // A channel played during the pause waits at its start.
    AudioChannel* late = Channel(folder.Write("sounds/tenth.wav", Wav(8000, 1, 8, 800)));
    late->Play();
    Frames(30);
    EXPECT_TRUE(late->IsPlaying());
    EXPECT_EQ(late->Position(), 0);

    system->SetPaused(false);
    // The 0.1 s clip waited at its start, so it needs its full 6 frames from here. The half-second
    // channel gets the same 6 on top of its earlier 10.
    Frames(6);
    EXPECT_FALSE(late->IsPlaying());
    // 10 frames before the pause, 6 and 13 after it make 29 of 30, so one more frame ends the
    // channel.
    Frames(13);
    EXPECT_TRUE(channel->IsPlaying());
    Frames(1);
    EXPECT_FALSE(channel->IsPlaying());
}

TEST_P(AudioClock, FollowsRealTimeWhateverTheTimeScale) {
    AudioChannel* channel = Channel(folder.Write("sounds/half.wav", Wav(8000, 1, 8, 4000)));
    // With the scale at 0 scaled time stands still, so a channel that followed it would not end at
    // frame 30.
    world->GetTime().TimeScale = 0;
    channel->Play();
    Frames(29);
    EXPECT_TRUE(channel->IsPlaying());
    Frames(1);
    EXPECT_FALSE(channel->IsPlaying());

    // A stalled frame counts in full, as the device goes on playing meanwhile.
    world->GetTime().TimeScale = 1;
    channel->Play();
    // One frame of 2 s carries the 0.5 s clip past its end in a single step. A cap on the frame
    // time in the audio clock would leave it playing.
    Frames(1, 2.0);
    EXPECT_FALSE(channel->IsPlaying());
}

TEST_P(AudioClock, ChannelsThatCannotPlayDoNotPlay) {
    // The capture has to start before the channels are made, because the missing file may be
    // reported while its clip loads.
    Log::Capture log;
    AudioChannel* silent = Channel("sounds/missing.wav");
    silent->Play();
    EXPECT_FALSE(silent->IsPlaying());
    AudioChannel* none = Channel("sounds/missing.wav");
    // Replaces the clip that failed to load by none at all, so that Play also meets a null clip.
    none->SetClip(nullptr);
    none->Play();
    EXPECT_FALSE(none->IsPlaying());

    AudioChannel* disabled = Channel(folder.Write("sounds/a.wav", Wav(8000, 1, 8, 800)));
    disabled->SetEnabled(false);
    disabled->Play();
    EXPECT_FALSE(disabled->IsPlaying());
    EXPECT_EQ(log.Count("disabled"), 1);
    // Two channels loaded the same missing path and one of them tried to play it, yet the log
    // names the file once.
    EXPECT_EQ(log.Count("missing.wav"), 1);
}

TEST_P(AudioClock, DisablingOrChangingTheClipStopsAndPlayOnEnablePlays) {
    auto path = folder.Write("sounds/a.wav", Wav(8000, 1, 8, 4000));
    AudioChannel* channel = Channel(path);
    channel->Play();
    Frames(3);
    // Deactivating the owner object is enough to stop the sound; the channel itself was not
    // disabled.
    channel->Owner().SetActive(false);
    EXPECT_FALSE(channel->IsPlaying());

    channel->SetPlayOnEnable(true);
    channel->Owner().SetActive(true);
    EXPECT_TRUE(channel->IsPlaying());
    // Enabling starts the clip anew: the three frames played before the deactivation are
    // forgotten.
    EXPECT_EQ(channel->Position(), 0);

    // Changing the clip stops the channel even though play-on-enable is set, as that setting acts
    // on enabling and not on a new clip.
    channel->SetClip(AudioClip::Load(folder.Write("sounds/b.wav", Wav(8000, 1, 8, 800))));
    EXPECT_FALSE(channel->IsPlaying());
}

TEST_P(AudioClock, ADestroyedChannelStopsItsSound) {
    AudioChannel* channel = Channel(folder.Write("sounds/loop.wav", Wav(8000, 1, 8, 4000)), true);
    channel->Play();
    EXPECT_EQ(system->SoundingVoices(), system->HasDevice() ? 1 : 0);
    // The loop would sound forever, so the voice can end only through the destruction of its
    // channel. The counts are read after one frame, by which time the destruction must have taken
    // effect.
    world->Destroy(&channel->Owner());
    Frames(1);
    EXPECT_EQ(system->SoundingVoices(), 0);
    EXPECT_EQ(system->PausedVoices(), 0);
}

TEST_P(AudioClock, ATemplateNamesItsClipAndCanPlayWhenEnabled) {
    auto path = folder.Write("sounds/a.wav", Wav(8000, 1, 8, 800));
    std::string error;
    // The raw string is closed and reopened around path, which goes into the JSON unescaped; a
    // path with a quote or backslash would break the document.
    auto speaker = Template::FromJson("speaker.json", Json::parse(R"({"name": "speaker",
        "components": [{"type": "AudioChannel",
                        "fields": {"_clip": ")" + path + R"(", "_playOnEnable": true}}]})"),
                                      &error);
    ASSERT_TRUE(speaker) << error;
    auto* channel = speaker->Instantiate(*world)->GetComponent<AudioChannel>();
    ASSERT_TRUE(channel);
    // Nothing called Play: _playOnEnable has started the clip during Instantiate. Its 0.1 s then
    // last 6 frames.
    EXPECT_TRUE(channel->IsPlaying());
    Frames(6);
    EXPECT_FALSE(channel->IsPlaying());
}

TEST(AudioClockWithoutSystem, AChannelWarnsOnceAndStaysSilent) {
    Log::SetQuiet(true);
    SoundFolder folder;
    World world;
    auto* channel = world.CreateObject("speaker")->AddComponent<AudioChannel>();
    channel->SetClip(AudioClip::Load(folder.Write("sounds/a.wav", Wav(8000, 1, 8, 800))));
    Log::Capture log;
    // Played twice to show that the warning comes once and is not repeated by the second call.
    channel->Play();
    channel->Play();
    EXPECT_FALSE(channel->IsPlaying());
    EXPECT_EQ(log.Count("no AudioSystem"), 1);
    Log::SetQuiet(false);
}

// What reaches SDL's dummy device. Checks of sounding voices use loops or long clips, so that
// the device cannot have played them out in real time before the check.
class AudioDeviceTest : public ::testing::Test, public AudioFixture {
public:
    AudioDeviceTest() : AudioFixture(Output::Device) {}
    // The check stands in SetUp because a fatal assertion needs a function returning void, which a
    // constructor is not. When it fails, gtest skips the test body.
    void SetUp() override {
        ASSERT_TRUE(system->HasDevice()) << "SDL_AUDIODRIVER=dummy should open";
    }
};

// Both files hold a full second, and the channels loop. Device volumes move in steps of 1/128,
// SDL_mixer's scale, hence the tolerances.
TEST_F(AudioDeviceTest, VoicesSoundingTogetherAreTurnedDownBelowFullScale) {
    const auto loud = folder.Write("sounds/loud.wav", LoudWav(44100, 44100, 0.9));
    const auto quiet = folder.Write("sounds/quiet.wav", Wav(44100, 1, 16, 44100));  // 0.2
    std::vector<AudioChannel*> louds;
    for (int i = 0; i < 4; ++i) louds.push_back(Channel(loud, true));
    louds[0]->Play();
    EXPECT_NEAR(system->DeviceVolume(*louds[0]), 1.0f, 1.0f / 128) << "alone, as asked";
    for (auto* c : louds) c->Play();
    EXPECT_LT(system->MixPeak(), 1.0f) << "four loud voices would clip at 3.6";
    EXPECT_GT(system->MixPeak(), 0.85f) << "and they are not turned down further than needed";
    // Four voices with a peak of 0.9 add up to 3.6, and each is scaled by 0.95/3.6, about 0.264,
    // which brings the sum to 0.95. In steps of 1/128 that is 33 or 34, so the mix stays between
    // the two bounds above.
    for (auto* c : louds) EXPECT_NEAR(system->DeviceVolume(*c), 0.95f / 3.6f, 1.5f / 128);
    // Stopping voices must raise the remaining one again, with no frame run in between.
    for (int i = 1; i < 4; ++i) louds[i]->Stop();
    EXPECT_NEAR(system->DeviceVolume(*louds[0]), 1.0f, 1.0f / 128) << "back up once alone";
    louds[0]->Stop();

    std::vector<AudioChannel*> quiets;
    // Four peaks of 0.2 add up to 0.8, below the 0.95 the loud mix is brought down to, so nothing
    // is scaled.
    for (int i = 0; i < 4; ++i) quiets.push_back(Channel(quiet, true));
    for (auto* c : quiets) c->Play();
    for (auto* c : quiets)
        EXPECT_NEAR(system->DeviceVolume(*c), 1.0f, 1.0f / 128) << "quiet voices add up below";
}

TEST_F(AudioDeviceTest, VoicesFollowPlayPauseAndTheGlobalPause) {
    auto path = folder.Write("sounds/loop.wav", Wav(22050, 1, 16, 2205));
    AudioChannel* a = Channel(path, true);
    AudioChannel* b = Channel(path, true);
    a->Play();
    b->Play();
    EXPECT_EQ(system->SoundingVoices(), 2);
    // A paused voice moves from one count to the other; it is not given up, so UnPause can carry
    // on with it.
    a->Pause();
    EXPECT_EQ(system->SoundingVoices(), 1);
    EXPECT_EQ(system->PausedVoices(), 1);

    system->SetPaused(true);
    EXPECT_EQ(system->SoundingVoices(), 0);
    EXPECT_EQ(system->PausedVoices(), 2);
    system->SetPaused(false);  // the channel paused by itself stays paused
    EXPECT_EQ(system->SoundingVoices(), 1);
    a->UnPause();
    EXPECT_EQ(system->SoundingVoices(), 2);

    // Played in the global pause: no voice until it ends, even if paused by itself meanwhile.
    AudioChannel* c = Channel(path, true);
    system->SetPaused(true);
    c->Play();
    c->Pause();
    system->SetPaused(false);
    // The two sounding voices are a and b. c was paused by itself while the global pause held, so
    // lifting that pause must not start it.
    EXPECT_EQ(system->SoundingVoices(), 2);
    c->UnPause();
    EXPECT_EQ(system->SoundingVoices(), 3);

    a->Stop();
    b->Stop();
    c->Stop();
    EXPECT_EQ(system->SoundingVoices(), 0);
    EXPECT_EQ(system->PausedVoices(), 0);
}

TEST_F(AudioDeviceTest, ChannelVolumeTimesMasterVolumeReachesTheDevice) {
    AudioChannel* channel = Channel(folder.Write("sounds/loop.wav", Wav(22050, 1, 16, 2205)), true);
    EXPECT_EQ(system->DeviceVolume(*channel), -1);  // no voice before Play
    channel->SetVolume(0.5f);
    channel->Play();
    EXPECT_NEAR(system->DeviceVolume(*channel), 0.5f, 1.0f / 128);
    system->SetMasterVolume(0.5f);
    EXPECT_NEAR(system->DeviceVolume(*channel), 0.25f, 1.0f / 128);
    // Out of range, so it is held at 1; with the master volume still at 0.5 the device gets 0.5.
    channel->SetVolume(7);
    EXPECT_EQ(channel->Volume(), 1.0f);
    EXPECT_NEAR(system->DeviceVolume(*channel), 0.5f, 1.0f / 128);
    system->SetMasterVolume(-3);
    EXPECT_EQ(system->MasterVolume(), 0.0f);
    // 0 is a voice turned down to silence, unlike the -1 above, which means that the channel has
    // no voice.
    EXPECT_EQ(system->DeviceVolume(*channel), 0.0f);
    // Comparisons with NaN are false, so a clamp built on them can let it through. The stored
    // volume must read 0 here.
    system->SetMasterVolume(std::nanf(""));
    EXPECT_EQ(system->MasterVolume(), 0.0f);
    system->SetMasterVolume(4);
    EXPECT_EQ(system->MasterVolume(), 1.0f);
    EXPECT_NEAR(system->DeviceVolume(*channel), 1.0f, 1.0f / 128);
}

TEST_F(AudioDeviceTest, ManyOneShotsAtOnceAllGetAVoice) {
    auto path = folder.Write("sounds/loop.wav", Wav(22050, 1, 16, 2205));
    std::vector<AudioChannel*> channels;
    // SDL_mixer opens with 8 mixing channels by default, so 70 voices at once need more to be
    // allocated. They loop, so none can end before the count.
    for (int i = 0; i < 70; ++i) {
        channels.push_back(Channel(path, true));
        channels.back()->Play();
    }
    EXPECT_EQ(system->SoundingVoices(), 70);
    // Destroys the even-numbered half. The 35 others must keep their voices while those around
    // them are freed.
    for (int i = 0; i < 70; i += 2) world->Destroy(&channels[i]->Owner());
    Frames(1);
    EXPECT_EQ(system->SoundingVoices(), 35);
}

TEST_F(AudioDeviceTest, TheNewestMidiTakesTheMusicStreamAndTheOlderPlaysOnByTheClock) {
    AudioChannel* first = Channel(folder.Write("sounds/first.mid", MidiOfSeconds(20)));
    AudioChannel* second = Channel(folder.Write("sounds/second.mid", MidiOfSeconds(1)));
    AudioChannel* effect = Channel(folder.Write("sounds/loop.wav", Wav(22050, 1, 16, 2205)), true);
    Log::Capture log;
    first->Play();
    effect->Play();
    // No frame runs between Play and this check, so the song has to count as a voice even while it
    // is still being read.
    EXPECT_EQ(system->SoundingVoices(), 2);  // MIDI on the music stream beside a sound
    second->Play();
    EXPECT_EQ(log.Count("takes the music stream over from 'sounds/first.mid'"), 1);
    // The count stays at 2 because the second song replaces the first on SDL_mixer's single music
    // stream; the effect has a mixing channel of its own.
    EXPECT_EQ(system->SoundingVoices(), 2);
    EXPECT_EQ(system->DeviceVolume(*first), -1);  // it lost its voice
    // 60 frames are the second song's whole length. The first has 20 s and plays on by the clock
    // alone, without getting the stream back.
    Frames(60);
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_TRUE(first->IsPlaying());
    // The older channel's end or pause no longer touches the stream it lost.
    first->Pause();
    first->Stop();
    EXPECT_EQ(system->PausedVoices(), 0);
}

// A song heard for the first time is read beside the game, which plays on meanwhile: what was
// asked of its voice in between reaches the device once it is loaded, a song stopped meanwhile
// never sounds, and a song heard before starts at once.
TEST_F(AudioDeviceTest, AMidiLoadsBesideTheGameAndStartsAsAskedMeanwhile) {
    // Runs frames with a real wait of 5 ms after each, as loading takes real time and not engine
    // time. 1000 rounds move the engine clock by at most 16.7 s, less than the 30 s of the songs
    // here. A failed assertion leaves just this lambda, and the test goes on.
    auto loadsFinish = [&] {
        for (int i = 0; i < 1000 && system->SongsLoading() > 0; ++i) {
            Frames(1);
            SDL_Delay(5);
        }
        ASSERT_EQ(system->SongsLoading(), 0) << "a song took more than five seconds to load";
        // One more frame, so that a load finished at the very end has been acted on before the
        // checks.
        Frames(1);
    };
    AudioChannel* song = Channel(folder.Write("sounds/song.mid", MidiOfSeconds(30)));
    song->SetVolume(0.25f);
    song->Play();
    song->SetVolume(0.5f);
    song->Pause();
    loadsFinish();
    // SDL_mixer also reports paused music as playing, so this shows that the song was started and
    // the next check that it is held.
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(Mix_PausedMusic()) << "paused while it loaded";
    // An argument of -1 asks for the music volume without changing it. The answer must be the 0.5
    // set during loading, not the 0.25 that held at Play.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(system->PausedVoices(), 1);
    song->UnPause();
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_EQ(system->SoundingVoices(), 1);

    AudioChannel* other = Channel(folder.Write("sounds/other.mid", MidiOfSeconds(30)));
    other->Play();
    EXPECT_FALSE(Mix_PlayingMusic()) << "the older song leaves the stream to the newer";
    other->Stop();
    loadsFinish();
    EXPECT_FALSE(Mix_PlayingMusic()) << "stopped before it had loaded";
    // The first song still runs on its own clock, but it lost its voice to the newer one and does
    // not get it back when that one is stopped.
    EXPECT_EQ(system->SoundingVoices(), 0);

    other->Play();  // loaded before: no wait
    // Checked straight after Play with no frame in between: the song read earlier was kept
    // although it was stopped before it could sound.
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_NEAR(system->DeviceVolume(*other), 1.0f, 1.0f / 128);
}

// The two variables make SDL_mixer look for a soundfont at a path where there is none, whatever
// the machine has installed. They are set just around the Play calls, so that later tests in the
// process find the usual soundfonts.
TEST_F(AudioDeviceTest, AMidiWithoutASoundfontIsLoggedAndSilentButKeepsItsClock) {
    ::setenv("SDL_FORCE_SOUNDFONTS", "1", 1);
    ::setenv("SDL_SOUNDFONTS", (folder.Root() / "none.sf2").c_str(), 1);
    Log::Capture log;
    AudioChannel* channel = Channel(folder.Write("sounds/song.mid", MidiOfSeconds(0.5)));
    channel->Play();
    channel->Play();
    ::unsetenv("SDL_FORCE_SOUNDFONTS");
    ::unsetenv("SDL_SOUNDFONTS");
    // Two Play calls give one message, and it must be there before any frame has run.
    EXPECT_EQ(log.Count("MIDI cannot play"), 1);
    EXPECT_EQ(system->SoundingVoices(), 0);
    // The second Play started the clock again, so the 30 frames of 0.5 s count from there.
    Frames(29);
    EXPECT_TRUE(channel->IsPlaying());
    Frames(1);
    EXPECT_FALSE(channel->IsPlaying());
}

TEST_F(AudioDeviceTest, AClipIsDecodedAtItsFirstPlayAndOneThatCannotBeIsToldOnceAndSilent) {
    // An Opus stream whose pages give it a length of one second but whose packets are noise:
    // it loads as a clip, and only the decoder can tell it is broken.
    Bytes opus = OggPage(0x02, 0, 7, 0, OpusHead(0));
    const Bytes noise(40, 0xAB);
    // Opus positions count at 48 kHz, so an end position of 48000 gives the one second that Length
    // reports below, without a packet being decoded.
    const Bytes last = OggPage(0x04, 48000, 7, 1, noise);
    opus.insert(opus.end(), last.begin(), last.end());
    Log::Capture log;
    AudioChannel* broken = Channel(folder.Write("sounds/broken.opus", opus));
    AudioChannel* fine = Channel(folder.Write("sounds/fine.wav", Wav(22050, 1, 16, 2205)));
    ASSERT_FALSE(broken->Clip()->IsSilent());
    EXPECT_DOUBLE_EQ(broken->Clip()->Length(), 1.0);
    // gtest evaluates the streamed message just when the check fails, and then the log has a line,
    // so front() is not called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();  // nothing is decoded yet

    broken->Play();
    broken->Play();
    EXPECT_EQ(log.Count("cannot decode"), 1);
    EXPECT_EQ(log.Count("broken.opus"), 1);
    EXPECT_EQ(system->SoundingVoices(), 0);
    fine->Play();  // decoded now, and sounding in the same call
    EXPECT_EQ(system->SoundingVoices(), 1);
    // The single line is the one about the broken clip; decoding the good one logged nothing.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AudioDeviceLifetime, TheDeviceOutlivesEveryWorldThatUsesIt) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    Log::SetQuiet(true);
    SoundFolder folder;
    auto path = folder.Write("sounds/loop.wav", Wav(22050, 1, 16, 2205));
    // This world keeps the device in use while the inner one comes and goes.
    auto first = std::make_unique<World>();
    auto* one = static_cast<AudioSystem*>(first->AddSystem(std::make_unique<AudioSystem>()));
    {
        World second;
        auto* two = static_cast<AudioSystem*>(second.AddSystem(std::make_unique<AudioSystem>()));
        auto* channel = second.CreateObject("speaker")->AddComponent<AudioChannel>();
        channel->SetClip(AudioClip::Load(path));
        channel->SetLoop(true);
        // Left playing on purpose: the inner world is destroyed at the end of the block with its
        // loop still sounding.
        channel->Play();
        EXPECT_EQ(two->SoundingVoices(), 1);
    }
    // The other world's sound is gone with it, the device stays open for this one.
    EXPECT_TRUE(one->HasDevice());
    EXPECT_EQ(one->SoundingVoices(), 0);
    auto* channel = first->CreateObject("speaker")->AddComponent<AudioChannel>();
    channel->SetClip(AudioClip::Load(path));
    channel->SetLoop(true);
    channel->Play();
    EXPECT_EQ(one->SoundingVoices(), 1);
    // Takes down the last world that uses the device, again with a loop sounding, so the next
    // world has to open it anew.
    first.reset();

    // A clip decoded for a device that has closed plays on the next one.
    World third;
    auto* three = static_cast<AudioSystem*>(third.AddSystem(std::make_unique<AudioSystem>()));
    auto* again = third.CreateObject("speaker")->AddComponent<AudioChannel>();
    again->SetClip(AudioClip::Load(path));
    again->SetLoop(true);
    again->Play();
    EXPECT_EQ(three->SoundingVoices(), 1);
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace Engine
