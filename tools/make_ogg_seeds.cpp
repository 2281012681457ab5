// Writes two short sines encoded with libvorbisenc into the folder given: the seeds of the Ogg
// fuzzer and the files the sound tests decode. The build runs it (target ogg_seeds).
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A sine of the given pitch on every channel, quarter amplitude, written as one Ogg Vorbis stream.
bool WriteSine(const std::string& path, int channels, int rate, int frames, double pitch) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    // VBR at quality 0.1; a nonzero return means the encoder refused this channel count and rate.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The stream serial number is fixed at 1, so repeated runs give the same stream.
    ogg_stream_init(&stream, 1);

    ogg_packet header, commentPacket, codebooks;
    // The three header packets must precede all audio; flushing puts them on their own pages
    // before any audio is written.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) {
        std::fwrite(page.header, 1, page.header_len, file);
        std::fwrite(page.body, 1, page.body_len, file);
    }

    // One buffer per channel, each with room for frames samples.
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            buffer[c][i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * pitch * i / rate));
    vorbis_analysis_wrote(&dsp, frames);
    // Writing 0 frames marks the end of input, so the encoder flushes its last blocks and ends the
    // stream.
    vorbis_analysis_wrote(&dsp, 0);

    ogg_packet packet;
    bool ended = false;
    // Stops once the page carrying the end-of-stream flag has been written.
    while (!ended && vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (!ended && ogg_stream_pageout(&stream, &page)) {
                std::fwrite(page.header, 1, page.header_len, file);
                std::fwrite(page.body, 1, page.body_len, file);
                ended = ogg_page_eos(&page) != 0;
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // The result of fclose is returned, so a failure to flush the last bytes reports false.
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : ".";
    // The second file holds 1000 frames of 220 Hz at 22050 Hz, about 45 ms; && skips it if the
    // first write fails.
    bool ok = WriteSine(folder + "/sine_mono_44100.ogg", 1, 44100, 4410, 440.0) &&
              WriteSine(folder + "/sine_stereo_22050.ogg", 2, 22050, 1000, 220.0);
    if (!ok) std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
    // Any failed write makes the exit status nonzero.
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
