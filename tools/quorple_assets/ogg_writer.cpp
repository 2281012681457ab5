// Ogg Vorbis encoding through libvorbisenc.
// Relies on libvorbisenc and libogg; errors are TAssetError from source_text.h.
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <memory>

#include "source_text.h"

namespace {

// Low quality is plenty for chiptune voices and keeps the files small.
constexpr float kQuality = 0.1f;
// A fixed serial rather than a random one, so the bytes depend only on the samples and the rate.
constexpr int kSerial = 0x51554f52;
constexpr size_t kBlock = 1024;

// Owns the libvorbis and libogg state of one encoding; the destructor clears it in the reverse
// order of setup.
struct TEncoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    TEncoder() { vorbis_info_init(&info); }
    ~TEncoder()
    {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

struct TFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Writes the page header, then its body; a short write of either throws, naming the path.
void WritePage(FILE* file, const ogg_page& page, const std::string& path)
{
    if (std::fwrite(page.header, 1, page.header_len, file) != static_cast<size_t>(page.header_len) ||
        std::fwrite(page.body, 1, page.body_len, file) != static_cast<size_t>(page.body_len)) {
        throw TAssetError(path + ": cannot be written");
    }
}

// Moves every finished block of the encoder into pages of the file.
void DrainBlocks(TEncoder& encoder, FILE* file, const std::string& path)
{
    ogg_packet packet;
    ogg_page page;
    // A ready block may yield several packets or none, and pageout returns a page only when one is
    // full, so leftover data waits in the stream for a later call or the final flush.
    while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1) {
        vorbis_analysis(&encoder.block, nullptr);
        vorbis_bitrate_addblock(&encoder.block);
        while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet)) {
            ogg_stream_packetin(&encoder.stream, &packet);
            while (ogg_stream_pageout(&encoder.stream, &page)) {
                WritePage(file, page, path);
            }
        }
    }
}

}  // namespace

void WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int sampleRate)
{
    std::unique_ptr<FILE, TFileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw TAssetError(path + ": cannot be created");
    }
    TEncoder encoder;
    // Mono at the fixed quality; a rate the encoder can't serve is reported before the rest of the
    // state is set up.
    if (vorbis_encode_init_vbr(&encoder.info, 1, sampleRate, kQuality) != 0) {
        throw TAssetError(path + ": the encoder refuses rate " + std::to_string(sampleRate));
    }
    vorbis_comment_init(&encoder.comment);
    vorbis_analysis_init(&encoder.dsp, &encoder.info);
    vorbis_block_init(&encoder.dsp, &encoder.block);
    ogg_stream_init(&encoder.stream, kSerial);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&encoder.stream, &header);
    ogg_stream_packetin(&encoder.stream, &commentHeader);
    ogg_stream_packetin(&encoder.stream, &codeHeader);
    ogg_page page;
    // Flushing puts the three header packets on pages of their own, so the audio begins on a fresh
    // page.
    while (ogg_stream_flush(&encoder.stream, &page)) {
        WritePage(file.get(), page, path);
    }

    // Samples go into channel 0 in chunks of at most kBlock: 2500 samples go in as 1024, 1024 and
    // 452, and each chunk is drained at once.
    for (size_t at = 0; at < samples.size(); at += kBlock) {
        size_t count = std::min(kBlock, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
        std::copy(samples.begin() + at, samples.begin() + at + count, buffer[0]);
        vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
        DrainBlocks(encoder, file.get(), path);
    }
    vorbis_analysis_wrote(&encoder.dsp, 0);  // the end of the stream
    // With the end marked, the drain emits the last blocks and the flush writes the final partial
    // page; with no samples, only the marker follows the headers.
    DrainBlocks(encoder, file.get(), path);
    while (ogg_stream_flush(&encoder.stream, &page)) {
        WritePage(file.get(), page, path);
    }
}
