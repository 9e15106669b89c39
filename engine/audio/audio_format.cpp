/*
 * Works out how many seconds a WAV, Ogg or MIDI file held in memory plays. Sniff tells the kind by
 * its signature, and a separate function per kind does the measuring. WAV data has its chunk sizes
 * checked and is then decoded by SDL; Ogg is walked page by page from the first byte to the last;
 * MIDI goes through the Reader cursor, with ReadTrack collecting tempo changes that MidiSeconds
 * then turns into time. A failure puts its reason in the caller's string and comes back as an
 * empty optional or false. The one thing kept between calls is the CRC table.
 */
#include "engine/audio/audio_format.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace Engine::AudioFormat {
namespace {

// The reason is taken by value, so it is complete before `error` is overwritten; MidiSeconds
// relies on this when it puts a track number in front of the text already in `error`.
std::nullopt_t Fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return std::nullopt;
}

bool Bad(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

// The size test comes first and keeps memcmp inside the span: "WAVE" at 8 needs at least 12 bytes.
bool StartsWith(std::span<const std::uint8_t> bytes, std::size_t at, const char* text) {
    std::size_t n = std::strlen(text);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, text, n) == 0;
}

// A cursor over bytes that refuses to read past the end instead of trusting lengths.
class Reader {
public:
    // Needs begin <= end <= bytes.size(), because the methods compare only with _end. MidiSeconds
    // checks a chunk's length before it makes a Reader for that chunk.
    Reader(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end)
        : _bytes(bytes), _at(begin), _end(end) {}
    std::size_t At() const { return _at; }
    bool AtEnd() const { return _at >= _end; }
    std::size_t Left() const { return _end - _at; }
    bool U8(std::uint8_t& v) {
        if (_at >= _end) return false;
        v = _bytes[_at++];
        return true;
    }
    // Leaves the cursor in place, so ReadTrack can find that a byte is data and still read it as
    // such.
    bool Peek(std::uint8_t& v) const {
        if (_at >= _end) return false;
        v = _bytes[_at];
        return true;
    }
    // Takes either all `count` bytes or none. With a count of 2, the bytes 01 E0 give 1 * 256 +
    // 224 = 480.
    bool BigEndian(int count, std::uint32_t& v) {
        if (Left() < static_cast<std::size_t>(count)) return false;
        v = 0;
        for (int i = 0; i < count; ++i) v = (v << 8) | _bytes[_at++];
        return true;
    }
    // MIDI's variable-length quantity: at most four bytes of seven bits.
    bool Vlq(std::uint32_t& v) {
        // The top bit of each byte says that another follows. 81 48 gives (1 << 7) + 72 = 200, and
        // the largest result is 0x0FFFFFFF. A failed read leaves the cursor after the bytes it
        // consumed.
        v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!U8(b)) return false;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Skip(std::size_t count) {
        if (Left() < count) return false;
        _at += count;
        return true;
    }

private:
    std::span<const std::uint8_t> _bytes;
    std::size_t _at;
    std::size_t _end;
};

std::uint32_t LittleEndian32(const std::uint8_t* p) {
    // The top byte is widened before the shift, since a value of 0x80 or more shifted by 24 does
    // not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t LittleEndian64(const std::uint8_t* p) {
    return LittleEndian32(p) | (static_cast<std::uint64_t>(LittleEndian32(p + 4)) << 32);
}

// Ogg's CRC-32: polynomial 0x04C11DB7, not reflected, starting at 0.
const std::array<std::uint32_t, 256>& OggCrcTable() {
    // Built on the first call. Entry i is what remains of byte i after eight shifts from the top
    // of the register, so entry 1 is the polynomial itself.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

struct TempoChange {
    // Counted from the start of the piece rather than from the previous event, so changes from
    // different tracks can be sorted together.
    std::uint64_t tick;
    std::uint32_t microsPerQuarter;
};

// One MTrk chunk: its end tick, with its tempo changes appended to `tempos`.
bool ReadTrack(Reader r, std::vector<TempoChange>& tempos, std::uint64_t& endTick,
               std::string& error) {
    // The Reader is a copy, so the caller's cursor stays at the start of the chunk. Deltas add up
    // in 64 bits, as a single one can already take 28.
    std::uint64_t tick = 0;
    // The last channel status, or 0 for none; a real status has its top bit set, so 0 cannot be
    // mistaken for one.
    std::uint8_t running = 0;
    while (!r.AtEnd()) {
        std::uint32_t delta = 0;
        if (!r.Vlq(delta)) return Bad(error, "bad delta time at byte " + std::to_string(r.At()));
        tick += delta;
        std::uint8_t status = 0;
        if (!r.Peek(status)) return Bad(error, "event missing after a delta time");
        if (status & 0x80) {
            r.Skip(1);
        } else if (running) {
            status = running;  // running status: the data bytes follow directly
        } else {
            return Bad(error, "data byte without a status at byte " + std::to_string(r.At()));
        }
        if (status == 0xFF) {
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            // Once the length is known to fit, the BigEndian and Skip calls below cannot fail,
            // which is why their results are not looked at.
            if (!r.U8(type) || !r.Vlq(length) || r.Left() < length)
                return Bad(error, "meta event runs past the end of its track");
            // Microseconds per quarter note in three bytes: 07 A1 20 is 500000, or 120 beats a
            // minute. A tempo of zero is dropped and the earlier one stays in force.
            if (type == 0x51 && length == 3) {
                std::uint32_t tempo = 0;
                r.BigEndian(3, tempo);
                if (tempo > 0) tempos.push_back({tick, tempo});
            } else {
                r.Skip(length);
            }
            // Meta and system exclusive events cancel running status, so the event after one must
            // bring its own status byte.
            running = 0;
            if (type == 0x2F) break;  // end of track; anything after it is not played
        } else if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length = 0;
            if (!r.Vlq(length) || !r.Skip(length))
                return Bad(error, "system exclusive event runs past the end of its track");
            running = 0;
        } else if (status >= 0x80 && status <= 0xEF) {
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
            // channel events two.
            int count = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
            for (int i = 0; i < count; ++i) {
                std::uint8_t data = 0;
                if (!r.U8(data)) return Bad(error, "channel event cut short");
                if (data & 0x80)
                    return Bad(error, "bad data byte at byte " + std::to_string(r.At() - 1));
            }
            running = status;
        } else {
            // Reached by 0xF1 to 0xF6 and 0xF8 to 0xFE. A running status cannot lead here, as only
            // 0x80 to 0xEF is stored, so the byte before the cursor is the one to blame.
            return Bad(error, "unexpected status byte at byte " + std::to_string(r.At() - 1));
        }
    }
    // Includes the delta before the end-of-track event, so silence written at the end of a track
    // counts. A track without that event ends at its last one.
    endTick = tick;
    return true;
}

}  // namespace

Kind Sniff(std::span<const std::uint8_t> bytes) {
    // RIFF also wraps other kinds of data, so the form type at byte 8 is needed too; bytes 4 to 7
    // hold a size and are not compared.
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) return Kind::Wav;
    if (StartsWith(bytes, 0, "OggS")) return Kind::Ogg;
    if (StartsWith(bytes, 0, "MThd")) return Kind::Midi;
    return Kind::Unknown;
}

std::optional<double> WavSeconds(std::span<const std::uint8_t> bytes, std::string& error) {
    // SDL_RWFromConstMem takes the size as an int.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return Fail(error, "too large");
    // SDL sets aside the sample bytes the data chunk declares before reading them: a few bytes
    // declaring four gigabytes would have it ask for them. The chunks are walked here first.
    for (std::size_t at = 12; StartsWith(bytes, 0, "RIFF") && at + 8 <= bytes.size();) {
        const std::uint8_t* c = bytes.data() + at;
        const std::size_t size = c[4] | c[5] << 8 | c[6] << 16 | std::size_t(c[7]) << 24;
        // Cannot wrap, because the loop condition guarantees the eight bytes of the chunk header.
        const std::size_t left = bytes.size() - at - 8;
        if (std::memcmp(c, "data", 4) == 0) {
            if (size > left)
                return Fail(error, "the data chunk declares " + std::to_string(size) +
                                       " bytes, the file holds " + std::to_string(left));
            break;
        }
        if (size > left) break;  // SDL refuses such a chunk itself
        // Chunks start at even offsets: one of 7 bytes takes 8 + 7 + 1 = 16.
        at += 8 + size + (size & 1);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return Fail(error, SDL_GetError());
    SDL_AudioSpec layout{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close `rw` itself, on failure as well, so there is no close here.
    if (!SDL_LoadWAV_RW(rw, 1, &layout, &samples, &length)) return Fail(error, SDL_GetError());
    // Only the decoded length matters, and freeing now leaves nothing to release on the returns
    // below.
    SDL_FreeWAV(samples);
    // Bytes for one sample of every channel: 16-bit stereo gives 16 / 8 * 2 = 4. Then 176400 bytes
    // are 44100 frames, one second at 44100 Hz. An incomplete last frame is dropped by the integer
    // division.
    std::uint32_t frameBytes = SDL_AUDIO_BITSIZE(layout.format) / 8 * layout.channels;
    if (frameBytes == 0 || layout.freq <= 0) return Fail(error, "no sample format");
    return static_cast<double>(length / frameBytes) / layout.freq;
}

std::optional<double> OggSeconds(std::span<const std::uint8_t> bytes, std::string& error) {
    // All bits set marks a page on which no packet ends, so it gives no position.
    constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};
    const auto& crcTable = OggCrcTable();
    std::size_t at = 0;
    std::uint32_t serial = 0;
    double rate = 0;
    std::uint64_t skip = 0;  // samples the codec drops at the start (Opus pre-skip)
    std::optional<std::uint64_t> lastGranule;
    // Pages must follow each other without gaps up to the last byte; anything else between or
    // after them fails as "not an Ogg page".
    for (int page = 0; at < bytes.size(); ++page) {
        const std::string where = " at byte " + std::to_string(at);
        if (bytes.size() - at < 27 || !StartsWith(bytes, at, "OggS"))
            return Fail(error, "not an Ogg page" + where);
        const std::uint8_t* h = bytes.data() + at;
        if (h[4] != 0) return Fail(error, "unknown Ogg version" + where);
        std::size_t segments = h[26];
        if (bytes.size() - at < 27 + segments)
            return Fail(error, "Ogg page header cut short" + where);
        std::size_t body = 0;
        // The body length is the sum of the segment table: entries 255 and 45 make 300 bytes, and
        // a page of 27 + 2 + 300 = 329.
        for (std::size_t i = 0; i < segments; ++i) body += h[27 + i];
        std::size_t pageSize = 27 + segments + body;
        if (bytes.size() - at < pageSize) return Fail(error, "Ogg page cut short" + where);

        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < pageSize; ++i) {
            std::uint8_t b = (i >= 22 && i < 26) ? 0 : h[i];  // the CRC field counts as zero
            crc = (crc << 8) ^ crcTable[((crc >> 24) ^ b) & 0xFF];
        }
        if (crc != LittleEndian32(h + 22)) return Fail(error, "damaged Ogg page" + where);

        std::uint64_t granule = LittleEndian64(h + 6);
        std::uint32_t pageSerial = LittleEndian32(h + 14);
        const std::uint8_t* packet = h + 27 + segments;
        // The first page settles the stream, its codec and its rate. Pages with another serial
        // still have their CRC checked but do not affect the length.
        if (page == 0) {
            serial = pageSerial;
            if (!(h[5] & 0x02)) return Fail(error, "first Ogg page does not begin a stream");
            // The minimum body sizes cover the fixed offsets read below: the Vorbis rate at 12 to
            // 15, the Opus pre-skip at 10 and 11.
            if (body >= 30 && packet[0] == 0x01 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
                rate = LittleEndian32(packet + 12);
            } else if (body >= 19 && std::memcmp(packet, "OpusHead", 8) == 0) {
                rate = 48000;  // Opus granules always count 48 kHz samples
                skip = packet[10] | (packet[11] << 8);
            } else {
                return Fail(error, "Ogg stream is neither Vorbis nor Opus");
            }
            if (rate <= 0) return Fail(error, "Ogg stream has no sample rate");
        } else if (pageSerial == serial && granule != kNoGranule) {
            // Taking the maximum means a later page with a lower position cannot shorten the
            // result.
            lastGranule = std::max(lastGranule.value_or(0), granule);
        }
        at += pageSize;
    }
    if (!lastGranule) return Fail(error, "Ogg stream holds no audio");
    // An Opus stream ending at 48312 with a pre-skip of 312 lasts 48000 / 48000 = 1 second. A
    // position at or below the pre-skip gives 0 instead of wrapping round.
    return static_cast<double>(*lastGranule > skip ? *lastGranule - skip : 0) / rate;
}

std::optional<double> MidiSeconds(std::span<const std::uint8_t> bytes, std::string& error) {
    Reader r(bytes, 0, bytes.size());
    std::uint32_t id = 0, headerLength = 0, format = 0, trackCount = 0, division = 0;
    // The order matters: a length below 6 is turned down before 6 is subtracted from it. A longer
    // header is accepted and its extra bytes skipped.
    if (!r.BigEndian(4, id) || id != 0x4D546864 /* MThd */ || !r.BigEndian(4, headerLength) ||
        headerLength < 6 || !r.BigEndian(2, format) || !r.BigEndian(2, trackCount) ||
        !r.BigEndian(2, division) || !r.Skip(headerLength - 6))
        return Fail(error, "MIDI header damaged");
    if (format > 2) return Fail(error, "unknown MIDI format " + std::to_string(format));

    double secondsPerTick = 0;  // for SMPTE timing; quarter-note timing goes through the tempo map
    if (division & 0x8000) {
        // The high byte is the frame rate as a negative number. 0xE728 is -25 and 40: 25 frames of
        // 40 ticks, so 1000 ticks a second.
        int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
        int ticksPerFrame = division & 0xFF;
        // 29 is the code for drop-frame timing, which runs at 29.97 frames a second.
        double fps = framesPerSecond == 29 ? 29.97 : framesPerSecond;
        if ((framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 &&
             framesPerSecond != 30) ||
            ticksPerFrame == 0)
            return Fail(error, "bad SMPTE timing");
        secondsPerTick = 1.0 / (fps * ticksPerFrame);
    } else if (division == 0) {
        return Fail(error, "MIDI header gives no ticks per beat");
    }

    std::vector<TempoChange> tempos;
    std::uint64_t endTick = 0;
    int tracks = 0;
    while (!r.AtEnd()) {
        std::uint32_t chunk = 0, length = 0;
        if (!r.BigEndian(4, chunk) || !r.BigEndian(4, length) || r.Left() < length)
            return Fail(error, "MIDI chunk runs past the end of the file");
        if (chunk == 0x4D54726B /* MTrk */) {
            std::uint64_t trackEnd = 0;
            // All tracks add to the same `tempos`, since a change in one track governs the others
            // as well.
            if (!ReadTrack(Reader(bytes, r.At(), r.At() + length), tempos, trackEnd, error))
                return Fail(error, "track " + std::to_string(tracks) + ": " + error);
            endTick = std::max(endTick, trackEnd);
            ++tracks;
        }
        r.Skip(length);  // unknown chunks are allowed and skipped
    }
    if (tracks == 0) return Fail(error, "MIDI file has no tracks");

    // Above zero only for SMPTE timing, where a tick has a fixed length and the tempo changes play
    // no part.
    if (secondsPerTick > 0) return static_cast<double>(endTick) * secondsPerTick;
    // Stable, so among changes on the same tick the one read last takes effect; those before it
    // span zero ticks.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    const double ticksPerQuarter = division;
    double seconds = 0;
    std::uint64_t tick = 0;
    std::uint32_t tempo = 500000;  // microseconds a quarter note until the first change
    for (const TempoChange& change : tempos) {
        // A change at or past the end affects nothing that is heard, and stopping here keeps
        // `endTick - tick` from wrapping.
        if (change.tick >= endTick) break;
        // Each stretch is timed at the tempo in force before the change. With 480 ticks a quarter,
        // 960 ticks at 500000 take 1 second; if the tempo then becomes 250000, another 960 take
        // 0.5.
        seconds += static_cast<double>(change.tick - tick) * tempo / (1e6 * ticksPerQuarter);
        tick = change.tick;
        tempo = change.microsPerQuarter;
    }
    seconds += static_cast<double>(endTick - tick) * tempo / (1e6 * ticksPerQuarter);
    return seconds;
}

}  // namespace Engine::AudioFormat
