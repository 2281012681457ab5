// The SDL2 audio device: 16-bit stereo at the mixer's rate, filled by the mixer in SDL's callback.
// Relies on SDL2 audio; the device lock is the mixer's audio lock.
#include <cstdio>

#include "backend.h"
#include "mixer.h"
#include "sdl2_internal.h"

namespace {

SDL_AudioDeviceID device = 0;

void FillAudio(void*, Uint8* stream, int bytes) {
    MixAudio(reinterpret_cast<int16_t*>(stream), bytes / int(2 * sizeof(int16_t)));
}

}  // namespace

namespace sdl2 {

void CloseAudio() {
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
}

}  // namespace sdl2

namespace backend {

bool OpenAudio(int sampleRate) {
    if (device != 0) return true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "no audio: %s\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = FillAudio;
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer's rate holds.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        std::fprintf(stderr, "no audio: %s\n", SDL_GetError());
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void LockAudio() {
    if (device != 0) SDL_LockAudioDevice(device);
}

void UnlockAudio() {
    if (device != 0) SDL_UnlockAudioDevice(device);
}

void SoundStarted(const std::string&) {}

}  // namespace backend
