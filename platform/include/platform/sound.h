// Sound clips decoded from Ogg Vorbis at load, played by the layer's own mixer on any number of
// channels. Without an audio device everything still works and plays silently.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/load_fault.h"

constexpr int kSoundLoop = 1;

// A whole decoded clip: interleaved 16-bit samples at its own rate.
class TSound {
public:
    std::string path;
    int sampleRate = 0;
    int channels = 0;
    bool loops = false;
    std::vector<int16_t> samples;
    // Length in sample frames (samples / channels).
    size_t FrameCount() const { return channels ? samples.size() / channels : 0; }
};
using TSoundPtr = std::shared_ptr<TSound>;

// One playing sound.
class TChannel {
public:
    virtual ~TChannel() = default;
    // Silences the channel at once; it never plays again.
    virtual void Stop() = 0;
    // 0.0 silent to 1.0 full, at once.
    virtual void SetVolume(float volume) = 0;
    virtual float Volume() const = 0;
    virtual bool Playing() const = 0;
};
using TChannelPtr = std::shared_ptr<TChannel>;

// Loads an Ogg Vorbis file (flags kSoundLoop: it loops when played). nullptr when the file is
// missing or can't be decoded. The first load opens the audio output.
TSoundPtr LoadSoundClip(const std::string& path, int flags);
// Decodes Ogg Vorbis from memory; false when it is not a valid stream. Opens no device.
bool DecodeOgg(const uint8_t* data, size_t size, TSound& out);
// Plays the sound on a new channel; nullptr for a null sound.
TChannelPtr StartSound(const TSoundPtr& sound);
