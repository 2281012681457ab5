// Fuzzes PNG decoding with arbitrary bytes: it must never crash or hang, and a picture it accepts
// must be whole and within the size limits. Relies on the platform layer, headless.
#include <cstdint>
#include <cstdlib>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    return 0;
}
