// Ogg Vorbis decoding at load: whole clips of the expected length, and nothing for files that are
// missing, cut short or damaged. Relies on the seed files of the Ogg fuzz target.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "headless_fixture.h"
#include "platform/headless.h"
#include "platform/sound.h"

namespace {

const std::string kSeeds = std::string(ARCADE_OGG_SEEDS_DIR) + "/";

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using SoundTest = THeadlessFixture<>;

TEST_F(SoundTest, DecodesWholeClipsToTheirEncodedLength) {
    struct Case {
        const char* file;
        int channels, rate;
        size_t frames;
    };
    for (const Case& c : {Case{"sine_mono_44100.ogg", 1, 44100, 4410},
                          Case{"sine_stereo_22050.ogg", 2, 22050, 1000}}) {
        TSoundPtr sound = LoadSoundClip(kSeeds + c.file, 0);
        ASSERT_NE(sound, nullptr) << c.file;
        EXPECT_EQ(sound->channels, c.channels);
        EXPECT_EQ(sound->sampleRate, c.rate);
        EXPECT_EQ(sound->FrameCount(), c.frames);
        EXPECT_FALSE(sound->loops);
        EXPECT_EQ(sound->path, kSeeds + c.file);
        // A quarter-amplitude sine: the peak is near 8192, nowhere near clipping.
        auto [low, high] = std::minmax_element(sound->samples.begin(), sound->samples.end());
        EXPECT_NEAR(*high, 8192, 800) << c.file;
        EXPECT_NEAR(*low, -8192, 800) << c.file;
    }
}

TEST_F(SoundTest, TruncatedOrDamagedStreamsAreRefused) {
    const std::vector<uint8_t> whole = ReadBytes(kSeeds + "sine_mono_44100.ogg");
    ASSERT_GT(whole.size(), 1000u);
    std::vector<std::vector<uint8_t>> bad;
    for (size_t keep : {size_t(0), size_t(4), size_t(100), whole.size() / 2, whole.size() - 1})
        bad.emplace_back(whole.begin(), whole.begin() + keep);
    for (size_t at : {size_t(0), size_t(30), whole.size() / 2, whole.size() - 10}) {
        bad.push_back(whole);
        bad.back()[at] ^= 0x5A;
    }
    bad.push_back(std::vector<uint8_t>(4000, 0x4F));
    for (size_t i = 0; i < bad.size(); ++i) {
        TSound sound;
        EXPECT_FALSE(DecodeOgg(bad[i].data(), bad[i].size(), sound)) << "case " << i;
        EXPECT_TRUE(sound.samples.empty()) << "case " << i;
    }
    TSound sound;
    EXPECT_TRUE(DecodeOgg(whole.data(), whole.size(), sound));
}

// Each says why in the words that follow the file's name in a message, and prints nothing: the
// program that asked tells its user in a line of its own.
TEST_F(SoundTest, MissingOrBadFilesLoadAsNothing) {
    const std::pair<std::string, const char*> cases[] = {
        {"no/such/sound.ogg", "the file is missing"},
        {kSeeds, "a folder, not a file"},
        {std::string(ARCADE_SOURCE_DIR) + "/CMakeLists.txt", "not a whole Ogg Vorbis stream"},
    };
    for (const auto& [path, fault] : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(LoadSoundClip(path, 0), nullptr) << path;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << path;
        EXPECT_EQ(LoadFault(), fault) << path;
    }
    EXPECT_NE(LoadSoundClip(kSeeds + "sine_mono_44100.ogg", 0), nullptr);
    EXPECT_EQ(LoadFault(), "");
}

}  // namespace
