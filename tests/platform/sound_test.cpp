// Ogg Vorbis decoding at load: whole clips of the expected length, and nothing, with the reason,
// for files that are missing, not files, too large, cut short or damaged. Relies on the seed files
// of the Ogg fuzz target.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "headless_fixture.h"
#include "pipe_watch.h"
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

void PutLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The checksum of an Ogg page, its own checksum field taken as zero.
uint32_t OggPageChecksum(const uint8_t* page, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) {
        sum ^= static_cast<uint32_t>(i >= 22 && i < 26 ? 0 : page[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) sum = (sum & 0x80000000u) ? (sum << 1) ^ 0x04C11DB7u : sum << 1;
    }
    return sum;
}

// Where each page of a whole stream starts, and its size.
std::vector<std::pair<size_t, size_t>> Pages(const std::vector<uint8_t>& bytes) {
    std::vector<std::pair<size_t, size_t>> pages;
    for (size_t at = 0; at + 27 <= bytes.size();) {
        const size_t segments = bytes[at + 26];
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments; ++i) size += bytes[at + 27 + i];
        pages.emplace_back(at, size);
        at += size;
    }
    return pages;
}

// The stream renumbered, every page's checksum mended: chained after a stream of another number,
// it begins a second stream rather than repeating the first.
std::vector<uint8_t> Renumbered(std::vector<uint8_t> bytes, uint32_t serial) {
    for (const auto& [at, size] : Pages(bytes)) {
        PutLittleEndian(bytes, at + 14, serial);
        PutLittleEndian(bytes, at + 22, OggPageChecksum(bytes.data() + at, size));
    }
    return bytes;
}

std::vector<uint8_t> Joined(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<uint8_t> Flipped(std::vector<uint8_t> bytes, size_t at) {
    bytes[at] ^= 0x5A;
    return bytes;
}

// A file that can't be had or played, and the words that follow its name in the message that
// says why.
struct RefusalCase {
    const char* what;
    std::function<std::string(const std::string& scratch)> prepare;  // the path to load
    const char* fault;
};

std::string Written(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file ? path : "";
}

// From two whole streams of different channels and rates.
std::vector<RefusalCase> RefusalCases(const std::vector<uint8_t>& mono, const std::vector<uint8_t>& stereo) {
    // The headers fill the first pages; the last page holds sound.
    const size_t soundPage = Pages(mono).back().first;
    return {
        {"missing", [](const std::string&) { return "no/such/sound.ogg"; }, "the file is missing"},
        {"folder", [](const std::string&) { return kSeeds; }, "a folder, not a file"},
        {"pipe", [](const std::string& s) { return mkfifo(s.c_str(), 0600) == 0 ? s : ""; }, "a pipe, not a file"},
        // Sparse: it takes no room on the disk, and is refused before a byte of it is read.
        {"over 64 MB",
         [](const std::string& s) {
             const bool made = !Written(s, {}).empty() && truncate(s.c_str(), (64 << 20) + 1) == 0;
             return made ? s : "";
         },
         "larger than 64 MB"},
        {"text", [](const std::string&) { return std::string(ARCADE_SOURCE_DIR) + "/CMakeLists.txt"; },
         "not a whole Ogg Vorbis stream"},
        {"cut short",
         [mono](const std::string& s) { return Written(s, std::vector<uint8_t>(mono.begin(), mono.end() - 1)); },
         "not a whole Ogg Vorbis stream"},
        {"damaged header", [mono](const std::string& s) { return Written(s, Flipped(mono, 30)); },
         "no readable Vorbis audio in its Ogg stream"},
        // The page fails its checksum and is dropped, and nothing is left to play.
        {"damaged sound page",
         [mono, soundPage](const std::string& s) { return Written(s, Flipped(mono, soundPage + 40)); },
         "holds no sound"},
        // The headers again under the same stream's number: damage in the middle of one stream.
        {"the same stream twice", [mono](const std::string& s) { return Written(s, Joined(mono, mono)); },
         "damaged Ogg Vorbis audio"},
        {"mono then stereo",
         [mono, stereo](const std::string& s) { return Written(s, Joined(mono, Renumbered(stereo, 2))); },
         "its channels or rate change midway"},
    };
}

// Each says why, at once, and prints nothing: the program that asked tells its user in a line of
// its own.
TEST_F(SoundTest, RefusedFilesLoadAsNothingAndSayWhy) {
    const std::string scratch = "sound_test_refused.ogg";
    const std::vector<uint8_t> mono = ReadBytes(kSeeds + "sine_mono_44100.ogg");
    const std::vector<uint8_t> stereo = ReadBytes(kSeeds + "sine_stereo_22050.ogg");
    ASSERT_FALSE(Pages(mono).empty() || Pages(stereo).empty()) << "the seed files aren't built";
    for (const RefusalCase& c : RefusalCases(mono, stereo)) {
        std::remove(scratch.c_str());
        const std::string path = c.prepare(scratch);
        ASSERT_FALSE(path.empty()) << c.what << ": the case could not be made";
        TPipeWatch watch(path);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(LoadSoundClip(path, 0), nullptr) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.what;
        EXPECT_EQ(LoadFault(), c.fault) << c.what;
    }
    EXPECT_NE(LoadSoundClip(kSeeds + "sine_mono_44100.ogg", 0), nullptr);
    EXPECT_EQ(LoadFault(), "");
    std::remove(scratch.c_str());
}

}  // namespace
