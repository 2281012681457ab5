// Sound clips: whole Ogg Vorbis files decoded at load with vorbisfile, played through the mixer.
// Relies on the backend for the audio device and its lock.
#include "platform/sound.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "backend.h"
#include "data_file.h"
#include "mixer.h"

namespace {

// Longer clips are refused rather than decoded into gigabytes.
constexpr long kMaxClipSeconds = 600;
constexpr size_t kMaxFileBytes = 64u << 20;

enum class AudioState { NotTried, Open, Unavailable };
AudioState audioState = AudioState::NotTried;

struct TMemorySource {
    const uint8_t* data;
    size_t size;
    size_t position;
};

size_t ReadMemory(void* into, size_t itemSize, size_t items, void* source) {
    auto* memory = static_cast<TMemorySource*>(source);
    if (itemSize == 0) return 0;
    size_t wanted = itemSize * items;
    size_t left = memory->size - memory->position;
    size_t count = wanted < left ? wanted : left;
    std::memcpy(into, memory->data + memory->position, count);
    memory->position += count;
    return count / itemSize;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* memory = static_cast<TMemorySource*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(memory->position)
                                          : static_cast<ogg_int64_t>(memory->size);
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(memory->size)) return -1;
    memory->position = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<TMemorySource*>(source)->position);
}

// True when the data is whole Ogg pages end to end and the last one closes its stream. vorbisfile
// quietly decodes a file cut short up to the cut, so a truncated file is caught here instead.
bool IsWholeOggStream(const uint8_t* data, size_t size) {
    constexpr size_t kHeaderBytes = 27;
    size_t at = 0;
    bool endOfStream = false;
    while (at < size) {
        size_t left = size - at;
        if (left < kHeaderBytes || std::memcmp(data + at, "OggS", 4) != 0) return false;
        size_t segments = data[at + 26];
        if (left < kHeaderBytes + segments) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += data[at + kHeaderBytes + i];
        size_t pageBytes = kHeaderBytes + segments + body;
        if (left < pageBytes) return false;
        endOfStream = (data[at + 5] & 0x04) != 0;
        at += pageBytes;
    }
    return endOfStream;
}

// False, with the fault noted.
bool Refuse(const std::string& why) {
    NoteLoadFault(why);
    return false;
}

// Reads the whole decoded stream; false on a decoding error, a change of format between chained
// streams, or a clip longer than the limit.
bool ReadAllSamples(OggVorbis_File& file, TSound& out) {
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) return Refuse("Vorbis audio without channels or rate");
    out.channels = info->channels;
    out.sampleRate = static_cast<int>(info->rate);
    const size_t maxSamples = static_cast<size_t>(info->rate) * kMaxClipSeconds * info->channels;
    char buffer[8192];
    for (;;) {
        int section = 0;
        long bytes = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (bytes == 0) break;
        if (bytes < 0) return Refuse("damaged Ogg Vorbis audio");
        const vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != out.channels || now->rate != out.sampleRate)
            return Refuse("its channels or rate change midway");
        const auto* samples = reinterpret_cast<const int16_t*>(buffer);
        out.samples.insert(out.samples.end(), samples, samples + bytes / 2);
        if (out.samples.size() > maxSamples)
            return Refuse("longer than " + std::to_string(kMaxClipSeconds / 60) + " minutes");
    }
    return out.FrameCount() > 0 || Refuse("holds no sound");
}

bool AudioOpen() {
    if (audioState == AudioState::NotTried)
        audioState = backend::OpenAudio(kMixerRate) ? AudioState::Open : AudioState::Unavailable;
    return audioState == AudioState::Open;
}

}  // namespace

bool DecodeOgg(const uint8_t* data, size_t size, TSound& out) {
    out.samples.clear();
    if (!data || !IsWholeOggStream(data, size)) return Refuse("not a whole Ogg Vorbis stream");
    TMemorySource source{data, size, 0};
    ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
        return Refuse("no readable Vorbis audio in its Ogg stream");
    bool ok = ReadAllSamples(file, out);
    ov_clear(&file);
    if (!ok) out.samples.clear();
    return ok;
}

TSoundPtr LoadSoundClip(const std::string& path, int flags) {
    AudioOpen();
    ClearLoadFault();
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, bytes, kMaxFileBytes)) return nullptr;
    auto sound = std::make_shared<TSound>();
    if (!DecodeOgg(bytes.data(), bytes.size(), *sound)) return nullptr;
    sound->path = path;
    sound->loops = (flags & kSoundLoop) != 0;
    return sound;
}

TChannelPtr StartSound(const TSoundPtr& sound) {
    if (!sound) return nullptr;
    backend::SoundStarted(sound->path);
    return MixerStart(sound, audioState == AudioState::Open);
}

void ResetSound() {
    MixerReset();
    audioState = AudioState::NotTried;
}
