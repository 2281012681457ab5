// The software mixer, driven directly without an audio device: sums, clamping, loops, resampling,
// stop and volume acting at once, a fatal error silencing all. Relies on mixer.h and headless runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mixer.h"
#include "platform/headless.h"
#include "platform/system.h"

namespace {

TSoundPtr MakeSound(std::vector<int16_t> samples, int channels = 1, int rate = kMixerRate,
                    bool loops = false) {
    auto sound = std::make_shared<TSound>();
    sound->samples = std::move(samples);
    sound->channels = channels;
    sound->sampleRate = rate;
    sound->loops = loops;
    return sound;
}

// frames stereo frames of mixed output.
std::vector<int16_t> Mix(int frames) {
    std::vector<int16_t> out(2 * frames, -1);
    MixAudio(out.data(), frames);
    return out;
}

std::vector<int16_t> Left(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> left;
    for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { MixerReset(); }
    void TearDown() override { MixerReset(); }
};

TEST_F(MixerTest, SilenceWithoutChannels) {
    EXPECT_EQ(Mix(3), std::vector<int16_t>(6, 0));
}

TEST_F(MixerTest, ChannelsAreSummedAndClampedMonoOnBothSides) {
    MixerStart(MakeSound({100, 20000, -20000}), true);
    MixerStart(MakeSound({-30, 20000, -20000}), true);
    EXPECT_EQ(Mix(3), (std::vector<int16_t>{70, 70, 32767, 32767, -32768, -32768}));
}

TEST_F(MixerTest, StereoSidesStayApart) {
    MixerStart(MakeSound({1, -1, 2, -2}, 2), true);
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{1, -1, 2, -2}));
}

TEST_F(MixerTest, LoopContinuesWithTheFirstSampleAcrossCallsWithoutAGap) {
    MixerStart(MakeSound({1, 2, 3, 4, 5}, 1, kMixerRate, true), true);
    std::vector<int16_t> first = Left(Mix(7));
    std::vector<int16_t> second = Left(Mix(6));
    EXPECT_EQ(first, (std::vector<int16_t>{1, 2, 3, 4, 5, 1, 2}));
    EXPECT_EQ(second, (std::vector<int16_t>{3, 4, 5, 1, 2, 3}));
}

TEST_F(MixerTest, FinishedChannelIsDroppedAndStopsPlaying) {
    TChannelPtr channel = MixerStart(MakeSound({7, 7}), true);
    EXPECT_TRUE(channel->Playing());
    EXPECT_EQ(Left(Mix(4)), (std::vector<int16_t>{7, 7, 0, 0}));
    EXPECT_FALSE(channel->Playing());
    EXPECT_EQ(MixerChannelCount(), 0);
}

TEST_F(MixerTest, ClipsThatCanNeverSoundAreDroppedAtOnce) {
    TChannelPtr empty = MixerStart(MakeSound({}), true);
    TChannelPtr rateless = MixerStart(MakeSound({9, 9}, 1, 0), true);
    EXPECT_EQ(Left(Mix(2)), (std::vector<int16_t>{0, 0}));
    EXPECT_FALSE(empty->Playing());
    EXPECT_FALSE(rateless->Playing());
    EXPECT_EQ(MixerChannelCount(), 0);
}

TEST_F(MixerTest, StopAndVolumeActOnTheNextSample) {
    TChannelPtr loud = MixerStart(MakeSound(std::vector<int16_t>(10, 1000)), true);
    TChannelPtr other = MixerStart(MakeSound(std::vector<int16_t>(10, 10)), true);
    EXPECT_EQ(Left(Mix(1)), std::vector<int16_t>{1010});
    loud->SetVolume(0.5f);
    EXPECT_EQ(Left(Mix(1)), std::vector<int16_t>{510});
    loud->SetVolume(7.0f);  // clamped to full
    EXPECT_FLOAT_EQ(loud->Volume(), 1.0f);
    loud->Stop();
    EXPECT_FALSE(loud->Playing());
    EXPECT_EQ(Left(Mix(1)), std::vector<int16_t>{10});
    EXPECT_EQ(MixerChannelCount(), 1);
    other->SetVolume(0.0f);
    EXPECT_EQ(Left(Mix(1)), std::vector<int16_t>{0});
}

TEST_F(MixerTest, HalfRateClipIsStretchedWithInterpolatedSamples) {
    MixerStart(MakeSound({0, 100, 200}, 1, kMixerRate / 2), true);
    EXPECT_EQ(Left(Mix(7)), (std::vector<int16_t>{0, 50, 100, 150, 200, 200, 0}));
}

TEST_F(MixerTest, SilentChannelIsNeverMixed) {
    TChannelPtr channel = MixerStart(MakeSound({5, 5}), false);
    EXPECT_EQ(MixerChannelCount(), 0);
    EXPECT_TRUE(channel->Playing());
    EXPECT_EQ(Left(Mix(2)), (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(MixerStart(nullptr, true), nullptr);
}

TChannelPtr tuneChannel;
void FailWhileATunePlays() {
    tuneChannel = MixerStart(MakeSound({300, 300}, 1, kMixerRate, true), true);
    FatalError("the level is missing");
}

// What the tune and the mixer gave as FatalError wrote its line, which it does the moment before
// its box shows.
struct TAtTheLine {
    std::string line;
    bool tunePlaying = true;
    std::vector<int16_t> mixed;
};
TAtTheLine atTheLine;

ssize_t WatchTheLine(void*, const char* text, size_t size) {
    atTheLine.line.append(text, size);
    atTheLine.tunePlaying = tuneChannel && tuneChannel->Playing();
    atTheLine.mixed = Left(Mix(2));
    return static_cast<ssize_t>(size);
}

// The tune would otherwise play on under the error box for as long as it is up, so it must be
// silent by then, not merely once the program ends.
TEST_F(MixerTest, AFatalErrorSilencesEverySoundBeforeTheMessageShows) {
    atTheLine = TAtTheLine();
    FILE* watched = fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, WatchTheLine, nullptr, nullptr});
    ASSERT_NE(watched, nullptr);
    setvbuf(watched, nullptr, _IONBF, 0);  // each write reaches WatchTheLine as it is made
    FILE* const standardError = stderr;
    stderr = watched;
    const int code = HeadlessRun(FailWhileATunePlays);
    stderr = standardError;
    fclose(watched);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(atTheLine.line, "the level is missing\n");
    EXPECT_FALSE(atTheLine.tunePlaying);
    EXPECT_EQ(atTheLine.mixed, (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(HeadlessLastError(), "the level is missing");
    tuneChannel.reset();
}

}  // namespace
