// The SDL2 audio device: 16-bit stereo at the mixer's rate, filled by the mixer in SDL's callback.
// Relies on SDL2 audio; the device lock is the mixer's audio lock.
#include <dlfcn.h>

#include <cstdio>

#include "backend.h"
#include "mixer.h"
#include "sdl2_internal.h"

namespace {

SDL_AudioDeviceID device = 0;

// ALSA prints its own lines for every device it can't find, a normal case; the one line below
// says all a player needs. Its library is the one SDL's ALSA driver loads, left loaded for it.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa() {
    using TErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    auto setHandler = reinterpret_cast<int (*)(TErrorHandler)>(
        dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(IgnoreAlsaError);
}

bool NoAudio() {
    std::fprintf(stderr, "%s: no audio device, the sounds stay silent (%s)\n",
                 sdl2::ProgramName().c_str(), SDL_GetError());
    return false;
}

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
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        QuietenAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return NoAudio();
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = FillAudio;
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer's rate holds.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) return NoAudio();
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
