// Song lengths read from the bytes of MIDI, Ogg and WAV files, and the damage that each reader
// must refuse with a reason instead of reading past the end.
#include "engine/audio/audio_format.hpp"

#include <gtest/gtest.h>

#include "tests/engine/audio/sound_files.hpp"

namespace Engine {
namespace {

using namespace TestSounds;
using AudioFormat::Kind;

TEST(AudioFormat, SniffsByLeadingBytesNotByName) {
    EXPECT_EQ(AudioFormat::Sniff(Wav(8000, 1, 8, 10)), Kind::Wav);
    EXPECT_EQ(AudioFormat::Sniff(MidiOfSeconds(1)), Kind::Midi);
    EXPECT_EQ(AudioFormat::Sniff(OggPage(2, 0, 1, 0, OpusHead(0))), Kind::Ogg);
    // Bytes 0 to 3 hold RIFF and bytes 8 to 11 the kind of content, so both have to be looked at.
    Bytes riffNotWave = Wav(8000, 1, 8, 10);
    riffNotWave[8] = 'A';  // "AAVE": a RIFF file of another kind
    EXPECT_EQ(AudioFormat::Sniff(riffNotWave), Kind::Unknown);
    // Shorter than the four-byte signature MThd, so the sniffer must check the size before it
    // compares.
    EXPECT_EQ(AudioFormat::Sniff(Bytes{'M', 'T'}), Kind::Unknown);
    EXPECT_EQ(AudioFormat::Sniff(Bytes{}), Kind::Unknown);
}

// One song built in memory and the length it must have. The name identifies the case when a check
// fails.
struct MidiCase {
    const char* name;
    Bytes file;
    double seconds;
};

// Ticks become seconds piece by piece between tempo changes. In the tempo track case the change
// comes at tick 480, after 0.5 s, and the longest track ends at 1440: the other 960 ticks are two
// quarters of 1 s, so 2.5 s in all. In SMPTE timing the high byte 0xE7 is -25 as a signed byte, so
// 25 x 40 = 1000 ticks make a second whatever the tempo, and 2500 ticks take 2.5 s.
TEST(AudioFormat, MidiLengthFollowsTicksTempoMapAndTiming) {
    // 480 ticks a quarter note throughout; the default tempo is 500000 us a quarter (0.5 s).
    const std::vector<MidiCase> cases = {
        {"default tempo", MidiOfSeconds(1.0), 1.0},
        {"tempo doubled at the start",
         Midi(0, 480, {MidiTrack().Tempo(0, 250000).NoteOn(0, 60).NoteOff(960, 60).End(0)}), 0.5},
        {"tempo change half way",
         Midi(0, 480, {MidiTrack().NoteOn(0, 60).Tempo(480, 1000000).NoteOff(480, 60).End(0)}),
         0.5 + 1.0},
        {"tempo track applies to every track, the longest track ends the song",
         Midi(1, 480,
              {MidiTrack().Tempo(480, 1000000).End(0),
               MidiTrack().NoteOn(0, 60).NoteOff(1440, 60).End(0), MidiTrack().End(240)}),
         0.5 + 2.0},
        {"a tempo change at the very end changes nothing",
         Midi(1, 480, {MidiTrack().Tempo(960, 100000).End(0), MidiTrack().End(480)}), 1.0},
        {"the end-of-track delay counts", Midi(0, 480, {MidiTrack().NoteOn(0, 60).End(960)}), 1.0},
        {"running status, program change, sysex and text events",
         Midi(0, 96,
              {MidiTrack()
                   .Event(0, {0xC0, 5})
                   .Event(0, {0xF0, 3, 0x7E, 0x7F, 0xF7})
                   .Event(0, {0xFF, 0x01, 4, 't', 'e', 'x', 't'})
                   .NoteOn(0, 60)
                   .Event(96, {62, 100})  // running status: another note on
                   .Event(96, {64, 100})
                   .NoteOff(96, 60)
                   .End(96)}),
         4 * 0.5},
        {"SMPTE timing: 25 frames of 40 ticks a second",
         Midi(0, static_cast<std::uint16_t>((0xE7 << 8) | 40), {MidiTrack().End(2500)}), 2.5},
        {"no end-of-track event: the last event ends it",
         Midi(0, 480, {MidiTrack().NoteOn(0, 60).NoteOff(480, 60)}), 0.5},
        {"an empty song", Midi(0, 480, {MidiTrack().End(0)}), 0},
    };
    for (const MidiCase& c : cases) {
        std::string error;
        auto seconds = AudioFormat::MidiSeconds(c.file, error);
        // Fatal, because the value is read from the optional in the next check.
        ASSERT_TRUE(seconds.has_value()) << c.name << ": " << error;
        EXPECT_NEAR(*seconds, c.seconds, 1e-9) << c.name;
    }
}

TEST(AudioFormat, UnknownChunksAreSkipped) {
    Bytes file = MidiOfSeconds(1.0);
    Bytes alien;
    Append(alien, "XFIH");
    // The chunk's length, 3 in four bytes. It must match the three data bytes that follow, as the
    // reader uses it to find the next chunk.
    Append(alien, 3, 4, true);
    alien.insert(alien.end(), {1, 2, 3});
    // Offset 14 is the end of the header chunk: four bytes of name, four of length and six of
    // data.
    file.insert(file.begin() + 14, alien.begin(), alien.end());  // after the header
    std::string error;
    auto seconds = AudioFormat::MidiSeconds(file, error);
    ASSERT_TRUE(seconds) << error;
    EXPECT_DOUBLE_EQ(*seconds, 1.0);
}

TEST(AudioFormat, DamagedMidiIsRefusedWithAReason) {
    // Takes its bytes by value, so the shared good file stays whole for the other cases.
    auto truncated = [](Bytes b, std::size_t keep) {
        b.resize(keep);
        return b;
    };
    // Overwrites the track's length at bytes 18 to 21, after the 14-byte header chunk and the four
    // letters MTrk. The highest byte goes first: 1000 is written as 00 00 03 E8.
    auto withTrackLength = [](Bytes b, std::uint32_t length) {
        for (int i = 0; i < 4; ++i) b[18 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
        return b;
    };
    const Bytes good = MidiOfSeconds(1.0);
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;  // a part of the error
    };
    // Each file breaks one rule. A delta time has at most four bytes, so a fourth that still
    // announces another is refused. 0xE0 is -32 as a signed byte, which is not an SMPTE frame
    // rate. A data byte can reuse the status before it, but at the start of a track there is none
    // yet.
    const std::vector<Case> cases = {
        {"not a MIDI file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "header"},
        {"header cut short", truncated(good, 12), "header"},
        {"no ticks per beat", Midi(0, 0, {MidiTrack().End(10)}), "ticks per beat"},
        {"bad SMPTE rate",
         Midi(0, static_cast<std::uint16_t>((0xE0 << 8) | 40), {MidiTrack().End(1)}), "SMPTE"},
        {"format 3", Midi(3, 480, {MidiTrack().End(10)}), "format 3"},
        {"no tracks", Midi(0, 480, {}), "no tracks"},
        {"track longer than the file", withTrackLength(good, 1000), "past the end of the file"},
        {"file cut inside a track", truncated(good, good.size() - 2), "past the end of the file"},
        {"delta time of five bytes",
         Midi(0, 480, {MidiTrack().Raw({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 1})}),
         "delta time"},
        {"data byte before any status", Midi(0, 480, {MidiTrack().Event(0, {60, 100})}),
         "without a status"},
        {"meta event longer than its track",
         Midi(0, 480, {MidiTrack().Event(0, {0xFF, 0x01, 50, 'x'})}), "meta event"},
        {"sysex longer than its track", Midi(0, 480, {MidiTrack().Event(0, {0xF0, 9, 1})}),
         "system exclusive"},
        {"note cut short", Midi(0, 480, {MidiTrack().Event(0, {0x90, 60})}), "cut short"},
        {"status byte as note data", Midi(0, 480, {MidiTrack().Event(0, {0x90, 0x90, 1})}),
         "bad data byte"},
        {"status byte that files cannot hold", Midi(0, 480, {MidiTrack().Event(0, {0xF4})}),
         "unexpected status"},
        {"delta time with no event", Midi(0, 480, {MidiTrack().Raw({0x10})}), "event missing"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioFormat::MidiSeconds(c.file, error).has_value()) << c.name;
        // The reason is checked as well as the refusal, so that a file refused for some other
        // fault does not pass.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(AudioFormat, VorbisLengthIsItsSampleCount) {
    // 11025 samples at 44100 Hz, encoded by tools/sounds/make_test_ogg.cpp.
    Bytes file = ReadFile(std::filesystem::path(NR_TEST_DATA_DIR) / "sounds/tone.ogg");
    ASSERT_FALSE(file.empty());
    std::string error;
    auto seconds = AudioFormat::OggSeconds(file, error);
    ASSERT_TRUE(seconds) << error;
    EXPECT_DOUBLE_EQ(*seconds, 0.25);

    Bytes flipped = file;
    // Flips one bit in the middle of the file. Every Ogg page carries a checksum over its bytes,
    // so the change shows even where it only touches packet data.
    flipped[file.size() / 2] ^= 0x40;
    EXPECT_FALSE(AudioFormat::OggSeconds(flipped, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;

    // The last ten bytes are gone, so the last page is shorter than its header says. Its position
    // must not be taken as the song's length.
    Bytes cut(file.begin(), file.end() - 10);
    EXPECT_FALSE(AudioFormat::OggSeconds(cut, error));
    Bytes trailing = file;
    // Four bytes after the last page that do not begin another one. The whole file has to be made
    // of pages.
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    EXPECT_FALSE(AudioFormat::OggSeconds(trailing, error));
}

TEST(AudioFormat, OpusLengthDropsThePreSkipAndIgnoresOtherStreams) {
    const Bytes audio(40, 0xAB);  // the reader never decodes packets
    // The header asks for 312 samples of pre-skip, which the decoder drops from the start, so they
    // are no part of the length.
    Bytes file = OggPage(0x02, 0, 7, 0, OpusHead(312));
    auto add = [&file](const Bytes& page) { file.insert(file.end(), page.begin(), page.end()); };
    // A position with all bits set means that no packet ends on the page. Taken as a number it
    // would give an absurd length.
    add(OggPage(0x00, ~std::uint64_t{0}, 7, 1, audio));  // a page where no packet ends
    add(OggPage(0x00, 24000 + 312, 7, 2, audio));
    add(OggPage(0x02, 0, 9, 0, OpusHead(0)));  // another logical stream, multiplexed
    // Would make the song 10 s long if the reader did not tell streams apart by their serial
    // number, 9 here against 7.
    add(OggPage(0x00, 480000, 9, 1, audio));
    // The last position of the first stream decides: (48000 + 312 - 312) / 48000 = 1 s.
    add(OggPage(0x04, 48000 + 312, 7, 3, audio));
    std::string error;
    auto seconds = AudioFormat::OggSeconds(file, error);
    ASSERT_TRUE(seconds) << error;
    EXPECT_DOUBLE_EQ(*seconds, 1.0);
}

TEST(AudioFormat, OggWithoutAudioOrOfAnotherCodecIsRefused) {
    std::string error;
    // A header page alone is well formed but has no audio page after it, so there is no position
    // to take a length from.
    EXPECT_FALSE(AudioFormat::OggSeconds(OggPage(0x02, 0, 1, 0, OpusHead(0)), error));
    // Its pages are as well formed as the others, so only the codec name at the start of the first
    // packet can get it refused.
    Bytes speex = OggPage(0x02, 0, 1, 0, Bytes{'S', 'p', 'e', 'e', 'x', ' ', ' ', ' '});
    Bytes page = OggPage(0x00, 8000, 1, 1, Bytes(10, 1));
    speex.insert(speex.end(), page.begin(), page.end());
    EXPECT_FALSE(AudioFormat::OggSeconds(speex, error));
    // The first page lacks the flag 0x02 that begins a stream, so its header must not be accepted.
    Bytes notBegun = OggPage(0x00, 0, 1, 0, OpusHead(0));
    EXPECT_FALSE(AudioFormat::OggSeconds(notBegun, error));
}

TEST(AudioFormat, WavLengthIsDecodedFramesOverRate) {
    struct Case {
        int rate, channels, bits;
        std::size_t frames;
        double seconds;
    };
    const Case cases[] = {
        {8000, 1, 8, 4000, 0.5},
        {44100, 2, 16, 22050, 0.5},
        {48000, 1, 32, 12000, 0.25},
        {22050, 2, 16, 0, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto seconds = AudioFormat::WavSeconds(Wav(c.rate, c.channels, c.bits, c.frames), error);
        // Tests whether the optional holds a value, not whether the value is nonzero, so the file
        // with no frames passes with a length of 0.
        ASSERT_TRUE(seconds) << c.rate << "/" << c.bits << ": " << error;
        EXPECT_DOUBLE_EQ(*seconds, c.seconds) << c.rate << "/" << c.bits;
    }
}

TEST(AudioFormat, DamagedWavIsRefused) {
    Bytes badFormat = Wav(44100, 2, 16, 100);
    // Byte 20 is the low byte of the encoding number: 12 bytes of RIFF header and 8 of chunk
    // header come before it.
    badFormat[20] = 0x55;  // an encoding that does not exist
    Bytes noChannels = Wav(44100, 2, 16, 100);
    // The low byte of the channel count. The count was 2, so its high byte is zero already and the
    // file now claims no channels.
    noChannels[22] = 0;
    Bytes cut = Wav(44100, 2, 16, 100);
    // Ends inside the format chunk, whose 16 bytes of data run from 20 to 36, so the reader must
    // notice before it reads the rest of the fields.
    cut.resize(30);
    for (const Bytes& file : {badFormat, noChannels, cut}) {
        // Made anew for each file, so the check that it is not empty cannot pass on the text of
        // the file before.
        std::string error;
        EXPECT_FALSE(AudioFormat::WavSeconds(file, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace Engine
