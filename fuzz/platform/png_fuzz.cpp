// Fuzzes PNG decoding with arbitrary bytes: it must never crash or hang, and a picture it accepts
// must be whole and within the size limits. Relies on the platform layer, headless, and zlib.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/image.h"

namespace {
// Rewrites every chunk's CRC to match its bytes, so mutations reach past the checksums into the
// header, palette, transparency and compressed data.
void MendChecksums(std::vector<uint8_t>& bytes) {
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        if (length > bytes.size() - at - 12) return;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data() + at + 4, length + 4));
        const size_t crcAt = at + 8 + length;
        for (int i = 0; i < 4; ++i) bytes[crcAt + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at = crcAt + 4;
    }
}

void CheckDecoding(const uint8_t* data, size_t size) {
    TPicture picture;
    if (DecodePng(data, size, picture)) {
        if (picture.width <= 0 || picture.height <= 0 || picture.width > 16384 || picture.height > 16384 ||
            picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
            std::abort();
        if (!picture.hasAlpha)
            for (uint32_t pixel : picture.pixels)
                if ((pixel >> 24) != 0xFF) std::abort();  // without alpha every pixel is opaque
    } else if (!picture.pixels.empty()) {
        std::abort();  // a refused file leaves nothing half decoded
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckDecoding(data, size);
    std::vector<uint8_t> mended(data, data + size);
    MendChecksums(mended);
    CheckDecoding(mended.data(), mended.size());
    return 0;
}
