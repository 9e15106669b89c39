// Writes the game's Ogg Vorbis files: the small tone the audio tests read (a 440 Hz tone of
// exactly 11025 samples at 44100 Hz, 0.25 s, mono) and the levels' ambient loop of birds over a
// breeze. Regenerate with tools/sounds/generate (needs libvorbis-dev).
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

void WritePages(ogg_stream_state& stream, std::FILE* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        std::fwrite(page.header, 1, page.header_len, out);
        std::fwrite(page.body, 1, page.body_len, out);
    }
}

// Mono samples in -1..1 as Ogg Vorbis at `quality` (-0.1 .. 1).
bool WriteOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);  // fixed serial: the file comes out the same every time

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    WritePages(stream, out, true);

    const int frames = static_cast<int>(samples.size());
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; ++i) buffer[0][i] = samples[i];
    vorbis_analysis_wrote(&dsp, frames);
    vorbis_analysis_wrote(&dsp, 0);  // end of stream

    bool done = false;
    while (!done && vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            WritePages(stream, out, false);
            if (packet.e_o_s) done = true;
        }
    }
    WritePages(stream, out, true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return std::fclose(out) == 0;
}

std::vector<float> TestTone() {
    constexpr int kRate = 44100, kFrames = 11025;
    std::vector<float> out(kFrames);
    for (int i = 0; i < kFrames; ++i)
        out[i] = 0.4f * static_cast<float>(std::sin(2 * kPi * 440.0 * i / kRate));
    return out;
}

// Eight seconds of a meadow that loop without a seam: a soft breeze whose end is blended into
// its beginning, and birds whose calls all end before the loop does.
std::vector<float> Meadow(int rate) {
    const int length = 8 * rate;
    const int blend = rate / 2;
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto noise = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / static_cast<double>(1ull << 53) * 2 - 1;
    };
    std::vector<double> breeze(length + blend);
    double low = 0, lower = 0;
    for (int i = 0; i < length + blend; ++i) {
        double t = static_cast<double>(i) / rate;
        low += 0.02 * (noise() - low);
        lower += 0.05 * (low - lower);
        double gust = 0.6 + 0.4 * std::sin(2 * kPi * t / 8.0 + 1.0);
        breeze[i] = 1.6 * gust * lower;
    }
    std::vector<double> out(length);
    for (int i = 0; i < length; ++i) {
        if (i < blend) {
            double w = static_cast<double>(i) / blend;
            out[i] = breeze[i] * w + breeze[length + i] * (1 - w);
        } else {
            out[i] = breeze[i];
        }
    }
    // Birds: a call is a few quick notes, each a sweep up and down.
    struct Call {
        double start, pitch;
        int notes;
        double gap;
    };
    const Call calls[] = {{0.6, 3200, 3, 0.11}, {1.9, 4200, 2, 0.09}, {3.1, 2800, 4, 0.1},
                          {4.6, 3600, 2, 0.14}, {5.5, 4500, 3, 0.08}, {6.7, 3000, 3, 0.12}};
    for (const Call& c : calls) {
        for (int n = 0; n < c.notes; ++n) {
            const double begin = c.start + n * c.gap, len = 0.07;
            for (int i = static_cast<int>(begin * rate); i < (begin + len) * rate; ++i) {
                double u = static_cast<double>(i) / rate - begin;
                double sweep = c.pitch * (1 + 0.25 * std::sin(kPi * u / len));
                out[i] += 0.18 * std::sin(kPi * u / len) * std::sin(2 * kPi * sweep * u);
            }
        }
    }
    std::vector<float> samples(length);
    for (int i = 0; i < length; ++i) samples[i] = static_cast<float>(out[i]);
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEST_TONE.ogg SOUNDS_DIR\n", argv[0]);
        return 2;
    }
    // Low quality keeps the committed files small; the tests only read the tone's length.
    bool ok = WriteOgg(argv[1], TestTone(), 44100, 0.0f);
    ok &= WriteOgg(std::string(argv[2]) + "/ambient_meadow.ogg", Meadow(22050), 22050, 0.1f);
    if (!ok) std::fprintf(stderr, "could not write every Ogg file\n");
    return ok ? 0 : 1;
}
