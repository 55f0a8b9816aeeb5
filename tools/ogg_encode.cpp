// Encodes a WAV file as OGG Vorbis with a fixed stream serial number, so that the same input always
// gives the same bytes (the usual encoders pick a random serial).
//
//   ogg_encode <in.wav> <out.ogg> [quality 0..1]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sndfile.h>
#include <vorbis/vorbisenc.h>

// Reads the whole input into memory, then passes it through the encoder in pieces: samples become
// blocks, blocks become packets, packets become pages, and pages are written to the file. Returns
// 2 for missing arguments and 1 when a file or its format cannot be used.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: ogg_encode <in.wav> <out.ogg> [quality]\n");
        return 2;
    }
    const float quality = argc > 3 ? std::strtof(argv[3], nullptr) : 0.3f;
    SF_INFO info{};
    SNDFILE* in = sf_open(argv[1], SFM_READ, &info);
    if (in == nullptr) {
        std::fprintf(stderr, "ogg_encode: cannot read %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    std::vector<float> pcm(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    // The count actually read drives the encoding loop, so a file shorter than its header says
    // adds no silence.
    const sf_count_t frames = sf_readf_float(in, pcm.data(), info.frames);
    sf_close(in);
    FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "ogg_encode: cannot write %s\n", argv[2]);
        return 1;
    }

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, info.channels, info.samplerate, quality) != 0) {
        std::fprintf(stderr, "ogg_encode: unsupported format in %s\n", argv[1]);
        return 1;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x5A50);  // fixed serial: reproducible output

    ogg_packet header, comment, code;
    // A Vorbis stream must open with these three packets in this order, before any audio.
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    // Flushing forces the headers out even if the page is not full, so the audio starts on a page
    // of its own.
    while (ogg_stream_flush(&os, &page) != 0) {
        std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out);
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out);
    }

    const long chunk = 1024;
    sf_count_t done = 0;
    bool eos = false;
    while (!eos) {
        // For 2500 frames the passes take 1024, 1024, 452 and then 0.
        const long n = static_cast<long>(std::min<sf_count_t>(chunk, frames - done));
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // The input is interleaved and the encoder wants one array a channel: in stereo,
            // channel 1 of frame 3 is sample 3 x 2 + 1 = 7.
            for (long i = 0; i < n; ++i) {
                for (int c = 0; c < info.channels; ++c)
                    buffer[c][i] = pcm[static_cast<size_t>((done + i) * info.channels + c)];
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            // Writing zero samples announces the end of the input. The encoder then marks its last
            // packet, and the page carrying that mark ends the loop.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out);
                    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out);
                    if (ogg_page_eos(&page) != 0) eos = true;
                }
            }
        }
    }
    // The encoder state refers to vi, so the info is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::fclose(out);
    return 0;
}
