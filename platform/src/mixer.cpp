// The software mixer: per-channel linear resampling to the output rate, 32-bit sums, clamping.
// Relies on the backend's audio lock to guard the channel list against the audio thread.
#include "mixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "backend.h"

namespace {

// Positions are source frames in 32.32 fixed point, so a clip at the output rate steps by exactly
// one frame and its loop seam is sample-exact.
constexpr int kFractionBits = 32;
// One source frame in 32.32 fixed point; the integer part of a position is the frame index.
constexpr uint64_t kOneFrame = uint64_t(1) << kFractionBits;
// Volume becomes a 16.16 gain, so 0.5 gives 32768 and a sample of 1000 mixes in as 500.
constexpr int kGainBits = 16;
// The stack accumulator holds this many stereo frames; longer requests are mixed chunk by chunk.
constexpr int kChunkFrames = 256;

// A playing sound: a fixed-point position and step into the clip, a volume, and stopped and
// finished flags read by both the caller and the audio thread.
class TMixerChannel : public TChannel {
public:
    explicit TMixerChannel(TSoundPtr sound) : sound_(std::move(sound)) {
        // Source frames per output frame, so a 22050 Hz clip steps by 2^31, half a frame per
        // output frame. The floor of 1 keeps the position moving for very low rates.
        step_ = (uint64_t(sound_->sampleRate) << kFractionBits) / kMixerRate;
        if (step_ == 0) step_ = 1;
    }

    void Stop() override {
        backend::LockAudio();
        stopped_ = true;
        backend::UnlockAudio();
    }

    void SetVolume(float volume) override {
        if (!(volume > 0.0f)) volume = 0.0f;  // also catches NaN
        if (volume > 1.0f) volume = 1.0f;
        backend::LockAudio();
        volume_ = volume;
        backend::UnlockAudio();
    }

    float Volume() const override {
        backend::LockAudio();
        float volume = volume_;
        backend::UnlockAudio();
        return volume;
    }

    bool Playing() const override {
        backend::LockAudio();
        bool playing = !stopped_ && !finished_;
        backend::UnlockAudio();
        return playing;
    }

    // Read without the lock; its callers, MixAudio and DropDoneChannels, already run under the
    // audio lock.
    bool Done() const { return stopped_ || finished_; }

    // Adds up to frameCount frames into the stereo accumulator; marks the channel finished at the
    // end of a clip that doesn't loop.
    void MixInto(int32_t* sum, int frameCount) {
        const TSound& sound = *sound_;
        const size_t frames = sound.FrameCount();
        if (frames == 0 || sound.channels <= 0 || sound.sampleRate <= 0) {
            finished_ = true;  // nothing that could ever be heard
            return;
        }
        const int32_t gain = static_cast<int32_t>(std::lround(volume_ * (1 << kGainBits)));
        for (int i = 0; i < frameCount; ++i) {
            size_t frame = static_cast<size_t>(position_ >> kFractionBits);
            // The top 16 bits of the fraction, 0 to 65535, weight the next frame in Interpolate.
            int64_t fraction = static_cast<int64_t>((position_ & (kOneFrame - 1)) >> 16);
            size_t next = frame + 1;
            // On the last frame a looping clip blends toward frame 0 across the seam; a one-shot
            // clip holds its last sample.
            if (next >= frames) next = sound.loops ? 0 : frame;
            int32_t left = Interpolate(sound, frame, next, 0, fraction);
            int32_t right = sound.channels >= 2 ? Interpolate(sound, frame, next, 1, fraction) : left;
            sum[2 * i] += static_cast<int32_t>((int64_t(left) * gain) >> kGainBits);
            sum[2 * i + 1] += static_cast<int32_t>((int64_t(right) * gain) >> kGainBits);
            position_ += step_;
            if ((position_ >> kFractionBits) >= frames) {
                if (!sound.loops) { finished_ = true; return; }
                // Subtracting the clip length keeps the fractional part, so a step that overshoots
                // the end lands just as far into the start.
                position_ -= uint64_t(frames) << kFractionBits;
            }
        }
    }

private:
    static int32_t Interpolate(const TSound& sound, size_t frame, size_t next, int side,
                               int64_t fraction) {
        int32_t a = sound.samples[frame * sound.channels + side];
        int32_t b = sound.samples[next * sound.channels + side];
        // Linear blend: a = 100, b = 200 and fraction 32768 give 150.
        return a + static_cast<int32_t>(((b - a) * fraction) >> 16);
    }

    TSoundPtr sound_;
    uint64_t position_ = 0;
    uint64_t step_ = kOneFrame;
    float volume_ = 1.0f;
    bool stopped_ = false;
    bool finished_ = false;
};

// Channels being mixed; every change to it happens under the audio lock.
std::vector<std::shared_ptr<TMixerChannel>> mixingList;

int16_t Clamp16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

void DropDoneChannels() {
    mixingList.erase(std::remove_if(mixingList.begin(), mixingList.end(),
                                    [](const auto& channel) { return channel->Done(); }),
                     mixingList.end());
}

}  // namespace

TChannelPtr MixerStart(const TSoundPtr& sound, bool audible) {
    if (!sound) return nullptr;
    auto channel = std::make_shared<TMixerChannel>(sound);
    // An inaudible channel never joins the list, so it is never mixed or finished and reports
    // playing until stopped.
    if (audible) {
        backend::LockAudio();
        mixingList.push_back(channel);
        backend::UnlockAudio();
    }
    return channel;
}

void MixAudio(int16_t* out, int frameCount) {
    int32_t sum[2 * kChunkFrames];
    while (frameCount > 0) {
        int chunk = std::min(frameCount, kChunkFrames);
        // Only the part of the accumulator this chunk uses is cleared.
        std::fill(sum, sum + 2 * chunk, 0);
        for (auto& channel : mixingList)
            if (!channel->Done()) channel->MixInto(sum, chunk);
        for (int i = 0; i < 2 * chunk; ++i) out[i] = Clamp16(sum[i]);
        out += 2 * chunk;
        frameCount -= chunk;
    }
    // Finished channels leave the list once per call, after all chunks; callers holding a channel
    // pointer still keep it.
    DropDoneChannels();
}

int MixerChannelCount() {
    backend::LockAudio();
    int count = static_cast<int>(mixingList.size());
    backend::UnlockAudio();
    return count;
}

void MixerStopAll() {
    backend::LockAudio();
    // Stop takes the audio lock itself, so the list is copied under the lock and each channel is
    // stopped after release.
    const std::vector<std::shared_ptr<TMixerChannel>> playing = mixingList;
    backend::UnlockAudio();
    for (const auto& channel : playing) channel->Stop();
}

void MixerReset() {
    backend::LockAudio();
    mixingList.clear();
    backend::UnlockAudio();
}
