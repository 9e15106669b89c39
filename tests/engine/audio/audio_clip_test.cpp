// Clips loaded by content path: their lengths, the cache, the one log line and silent fallback
// for files that are missing or not sound, and clips named in templates.
#include "engine/audio/audio_clip.hpp"

#include <gtest/gtest.h>

#include "engine/audio/audio_channel.hpp"
#include "engine/diag/log.hpp"
#include "tests/engine/audio/sound_files.hpp"

namespace Engine {
namespace {

using namespace TestSounds;
using Format = AudioClip::Format;

class AudioClipTest : public ::testing::Test {
protected:
    // The damaged files below are logged on purpose, so the log is kept quiet during each test.
    // Log::Capture still collects the lines.
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    SoundFolder folder;
};

TEST_F(AudioClipTest, KnowsItsFormatAndLength) {
    struct Case {
        std::string path;
        Format format;
        double seconds;
    };
    // Lengths are frames over rate: 22050 / 44100 = 0.5 s, 1200 / 48000 = 0.025 s, 2000 / 8000 =
    // 0.25 s. Channels and sample size do not change them.
    const Case cases[] = {
        {folder.Write("sounds/mono8.wav", Wav(11025, 1, 8, 11025)), Format::Wav, 1.0},
        {folder.Write("sounds/stereo16.wav", Wav(44100, 2, 16, 22050)), Format::Wav, 0.5},
        {folder.Write("sounds/float.wav", Wav(48000, 2, 32, 1200)), Format::Wav, 0.025},
        {folder.CopyTestData("sounds/tone.ogg"), Format::Ogg, 0.25},
        {folder.Write("sounds/song.mid", MidiOfSeconds(1.5)), Format::Midi, 1.5},
        // The bytes decide, not the name.
        {folder.Write("sounds/named_wrong.ogg", Wav(8000, 1, 16, 2000)), Format::Wav, 0.25},
    };
    Log::Capture log;
    for (const Case& c : cases) {
        auto clip = AudioClip::Load(c.path);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Path(), c.path);
        EXPECT_EQ(clip->GetFormat(), c.format) << c.path;
        EXPECT_FALSE(clip->IsSilent()) << c.path;
        EXPECT_DOUBLE_EQ(clip->Length(), c.seconds) << c.path;
    }
    // Covers all the loads above, since the capture was started before the loop. The message is
    // built only if the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(AudioClipTest, LoadingAPathAgainGivesTheSameClipUntilTheCacheIsCleared) {
    auto path = folder.Write("sounds/a.wav", Wav(8000, 1, 8, 800));
    auto first = AudioClip::Load(path);
    // Compares the pointers and not the contents: both loads share one object.
    EXPECT_EQ(AudioClip::Load(path), first);
    // Each spelling need only be stable with itself. Whether this one shares its clip with the
    // plain path is left open.
    EXPECT_EQ(AudioClip::Load("sounds/./a.wav"), AudioClip::Load("sounds/./a.wav"));

    // Cleared before the file is written again, because a cached clip would otherwise be returned
    // with the old length of 0.1 s.
    AudioClip::ClearCache();
    folder.Write("sounds/a.wav", Wav(8000, 1, 8, 1600));
    auto second = AudioClip::Load(path);
    EXPECT_NE(second, first);
    EXPECT_DOUBLE_EQ(second->Length(), 0.2);
    EXPECT_DOUBLE_EQ(first->Length(), 0.1);  // a clip held elsewhere lives on unchanged
}

TEST_F(AudioClipTest, ANewContentRootNeverServesTheOldRootsClip) {
    auto path = folder.Write("sounds/a.wav", Wav(8000, 1, 8, 800));
    auto old = AudioClip::Load(path);
    // Making a second folder moves the content root to it, so the same relative path now names
    // another file: 4000 samples at 8000 Hz, 0.5 s instead of 0.1 s. A cache keyed by the relative
    // path alone would return the old clip.
    SoundFolder other;
    other.Write("sounds/a.wav", Wav(8000, 1, 8, 4000));
    EXPECT_DOUBLE_EQ(AudioClip::Load(path)->Length(), 0.5);
    EXPECT_DOUBLE_EQ(old->Length(), 0.1);
}

TEST_F(AudioClipTest, FilesThatAreNotSoundAreLoggedOnceAndLoadSilent) {
    Bytes damagedWav = Wav(44100, 1, 16, 100);
    damagedWav[20] = 0x55;  // unknown encoding
    Bytes damagedMidi = MidiOfSeconds(1);
    // Three bytes short, so the track's stated length runs past the end of the file. The leading
    // bytes are intact, so it is still taken for MIDI and reported as damaged.
    damagedMidi.resize(damagedMidi.size() - 3);
    // A directory with a sound's name: the path exists, but there is no file to read.
    std::filesystem::create_directories(folder.Root() / "sounds/folder.wav");
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"sounds/missing.wav", "cannot read"},
        {"sounds/folder.wav", "cannot read"},
        {folder.Write("sounds/garbage.wav",
                      Bytes{0x13, 0x37, 0xBE, 0xEF, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         "not a WAV, Ogg or MIDI file"},
        {folder.Write("sounds/empty.ogg", Bytes{}), "not a WAV, Ogg or MIDI file"},
        {folder.Write("sounds/damaged.wav", damagedWav), "damaged WAV"},
        {folder.Write("sounds/damaged.mid", damagedMidi), "damaged MIDI"},
        {"../outside.wav", "refused"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the line count below belongs to this path alone.
        Log::Capture log;
        auto clip = AudioClip::Load(c.path);
        // The silent fallback is cached like a good clip. Without that, this second load would log
        // a second line.
        auto again = AudioClip::Load(c.path);
        // Even a refused path gives a clip and not null, so callers can use the result without a
        // check.
        ASSERT_TRUE(clip && again) << c.path;
        EXPECT_TRUE(clip->IsSilent()) << c.path;
        EXPECT_EQ(clip->GetFormat(), Format::None) << c.path;
        EXPECT_EQ(clip->Length(), 0) << c.path;
        EXPECT_TRUE(clip->Bytes().empty()) << c.path;
        ASSERT_EQ(log.Lines().size(), 1u) << c.path;
        EXPECT_TRUE(log.Contains(c.reason)) << log.Lines().front();
    }
}

TEST_F(AudioClipTest, TemplatesNameAClipByPathOrNull) {
    auto path = folder.Write("sounds/a.wav", Wav(8000, 1, 8, 800));
    using Codec = FieldCodec<std::shared_ptr<AudioClip>>;
    std::shared_ptr<AudioClip> clip;
    FieldReader reader;
    ASSERT_TRUE(Codec::Read(clip, Json(path), reader));
    // The codec goes through the same cache as Load, so both give the same object and not just
    // equal ones.
    EXPECT_EQ(clip, AudioClip::Load(path));
    EXPECT_EQ(Codec::Write(clip), Json(path));

    // Null is a valid value that clears the clip read before. It is not an error, unlike the
    // number further down.
    ASSERT_TRUE(Codec::Read(clip, Json(nullptr), reader));
    EXPECT_EQ(clip, nullptr);
    EXPECT_EQ(Codec::Write(clip), Json(nullptr));

    EXPECT_FALSE(Codec::Read(clip, Json(3), reader));
    EXPECT_NE(reader.Error().find("content path"), std::string::npos) << reader.Error();
}

TEST_F(AudioClipTest, AMissingClipDoesNotFailTheTemplateThatNamesIt) {
    auto path = folder.Write("sounds/a.wav", Wav(8000, 1, 8, 800));
    // A channel with no world and no owner. The field list refers to its members, so it must not
    // be used after the channel is gone.
    AudioChannel channel;
    FieldList fields;
    channel.Fields(fields);
    Log::Capture log;
    // Strict mode is the harder test here: even so, a file that is missing must not turn into a
    // read error.
    FieldReader reader(FieldReader::Mode::Strict);
    ASSERT_TRUE(
        ReadFields(fields,
                   Json::parse(R"({"_clip": ")" + path +
                               R"(", "_volume": 1.5, "_loop": true, "_playOnEnable": true})"),
                   reader))
        << reader.Error();
    EXPECT_EQ(channel.Clip(), AudioClip::Load(path));
    EXPECT_EQ(channel.Volume(), 1.0f);  // authored out of range, used clamped
    EXPECT_TRUE(channel.Loop());
    EXPECT_TRUE(channel.PlayOnEnable());
    EXPECT_EQ(WriteFields(fields)["_clip"], Json(path));

    // Read over the same channel, so the good clip is replaced by a silent one and the pointer
    // does not become null.
    ASSERT_TRUE(ReadFields(fields, Json::parse(R"({"_clip": "sounds/gone.wav"})"), reader));
    ASSERT_TRUE(channel.Clip());
    EXPECT_TRUE(channel.Clip()->IsSilent());
    EXPECT_EQ(log.Count("sounds/gone.wav"), 1);
}

}  // namespace
}  // namespace Engine
