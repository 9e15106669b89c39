// Writes the small Ogg Vorbis file the audio tests read: a 440 Hz tone of exactly 11025 samples
// at 44100 Hz (0.25 s), mono. Regenerate with tools/sounds/generate (needs libvorbis-dev).
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 11025;

void WritePages(ogg_stream_state& stream, std::FILE* out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        std::fwrite(page.header, 1, page.header_len, out);
        std::fwrite(page.body, 1, page.body_len, out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.ogg\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 1;

    vorbis_info info;
    vorbis_info_init(&info);
    // Low quality keeps the committed file small; the tests only read its length.
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.0f) != 0) return 1;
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

    float** buffer = vorbis_analysis_buffer(&dsp, kFrames);
    for (int i = 0; i < kFrames; ++i)
        buffer[0][i] = 0.4f * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / kRate));
    vorbis_analysis_wrote(&dsp, kFrames);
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
    return std::fclose(out) == 0 ? 0 : 1;
}
