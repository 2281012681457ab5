// Fuzzes Ogg Vorbis decoding with arbitrary bytes: it must never crash, and a stream it accepts
// must come out as whole frames of a sane format. Relies on the platform layer, headless.
#include <cstdint>
#include <cstdlib>

#include "platform/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TSound sound;
    if (DecodeOgg(data, size, sound)) {
        if (sound.channels <= 0 || sound.sampleRate <= 0 || sound.FrameCount() == 0 ||
            sound.samples.size() % sound.channels != 0)
            std::abort();
    } else if (!sound.samples.empty()) {
        std::abort();  // a refused stream leaves nothing half decoded
    }
    return 0;
}
