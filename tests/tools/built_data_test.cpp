// Tests of the data that the build made from the shipped sources: the sprite sheet's key row,
// colours and cuts, the five sounds' lengths, and that the same sources give the same bytes.
// Relies on GoogleTest, the tool's library, the platform's PNG reading and libvorbisfile.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "ogg_writer.h"
#include "platform/image.h"
#include "sheet.h"
#include "synth.h"

namespace {

namespace fs = std::filesystem;

// The folder that holds the built g.png and sound files; kAssets holds the sources they were built
// from.
const fs::path kData = ARCADE_DATA_DIR;
const fs::path kAssets = QUORPLE_ASSET_DIR;

// One built sound: its score's name under the sounds folder, the file made from it, and whether it
// is music, which changes the length rules checked below.
struct TBuiltSound {
    const char* score;
    const char* file;
    bool music;
};
const TBuiltSound kSounds[] = {
    {"pickup", "0.ogg", false}, {"jump", "1.ogg", false}, {"land", "2.ogg", false},
    {"title", "b.ogg", true},   {"game", "g.ogg", true},
};

std::vector<char> Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps the bytes unaltered for the exact comparisons below; a file that cannot be
    // opened reads as an empty vector.
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

fs::path TempPath(const std::string& name)
{
    // The process id in the name keeps concurrent runs from writing the same file.
    return fs::temp_directory_path() / ("quorple-built-" + std::to_string(getpid()) + "-" + name);
}

class BuiltSheet : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no check reads an unloaded sheet.
    void SetUp() override { ASSERT_TRUE(LoadPng((kData / "g.png").string(), sheet)) << "g.png"; }
    // Row-major with width pixels to a row; x and y are not checked against the sheet's size.
    uint32_t Pixel(int x, int y) const { return sheet.pixels[static_cast<size_t>(y) * sheet.width + x]; }
    TPicture sheet;
};

TEST_F(BuiltSheet, KeyRowHoldsTwentyFiveDistinctOpaqueColours)
{
    std::set<uint32_t> keys;
    for (int i = 0; i < kKeyCount; ++i) {
        // The key row is row 0 of the sheet, one key per pixel from x 0.
        uint32_t key = Pixel(i, 0);
        EXPECT_EQ(key >> 24, 0xFFu) << "key " << i << " is not opaque";
        EXPECT_NE(key & 0xFFFFFFu, 0u) << "key " << i << " is black";
        keys.insert(key);
    }
    // The set drops duplicates, so its size equals kKeyCount only if every key differs.
    EXPECT_EQ(keys.size(), static_cast<size_t>(kKeyCount));
}

TEST_F(BuiltSheet, EveryShowingPixelIsAnArtKeyAndStagePicturesAreOpaque)
{
    std::set<uint32_t> artKeys;
    for (int i = 0; i < kArtKeyCount; ++i) {
        // Only the first kArtKeyCount keys count as colours that art may use.
        artKeys.insert(Pixel(i, 0));
    }
    struct TUsed {
        TCut cut;
        int first, last;
    };
    // Inclusive frame ranges of each cut whose pixels are checked.
    const TUsed used[] = {{TCut::Screen, 2, 27}, {TCut::Hero, 16, 20}, {TCut::Digits, 5, 34}, {TCut::Tile, 24, 40}};
    for (const TUsed& range : used) {
        for (int frame = range.first; frame <= range.last; ++frame) {
            TRect rect = FrameRect(range.cut, frame);
            // Screen frames 15 to 26 may have no fully transparent pixel.
            bool mustBeOpaque = range.cut == TCut::Screen && frame >= 15 && frame <= 26;
            int strays = 0, holes = 0;
            for (int y = rect.y; y < rect.y + rect.h; ++y) {
                for (int x = rect.x; x < rect.x + rect.w; ++x) {
                    uint32_t pixel = Pixel(x, y);
                    holes += (pixel >> 24) == 0 ? 1 : 0;
                    // Alpha 0 counts as a hole; any other pixel must equal an art key exactly, so
                    // a partly transparent or unlisted colour counts as a stray.
                    strays += (pixel >> 24) != 0 && artKeys.count(pixel) == 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(strays, 0) << ShapeOf(range.cut).name << " frame " << frame;
            if (mustBeOpaque) {
                EXPECT_EQ(holes, 0) << "screen frame " << frame << " must be opaque";
            }
        }
    }
}

TEST_F(BuiltSheet, EveryCutHasItsCells)
{
    for (TCut cut : {TCut::Digits, TCut::Hero, TCut::Screen, TCut::Tile}) {
        const TCutShape& shape = ShapeOf(cut);
        // Whole cells across times whole cells down must be at least the cut's frame count.
        EXPECT_GE((sheet.width / shape.width) * (sheet.height / shape.height), shape.frameCount) << shape.name;
        EXPECT_NE(LoadFrameStrip((kData / "g.png").string(), shape.width, shape.height, 0, shape.frameCount,
                                 kImageMasked),
                  nullptr)
            << shape.name;
    }
}

TEST(BuiltSounds, DecodeToTheirScoresLengths)
{
    for (const TBuiltSound& sound : kSounds) {
        TScore score = ReadScore((kAssets / "sounds" / (std::string(sound.score) + ".txt")).string());
        OggVorbis_File file;
        // ov_fopen returns 0 on success; ASSERT ends the test here instead of reading an unopened
        // file.
        ASSERT_EQ(ov_fopen((kData / sound.file).c_str(), &file), 0) << sound.file;
        EXPECT_EQ(ov_info(&file, -1)->channels, 1) << sound.file;
        EXPECT_EQ(ov_info(&file, -1)->rate, score.sampleRate) << sound.file;
        ogg_int64_t samples = ov_pcm_total(&file, -1);
        // The decoded sample count must match ScoreLength exactly, not merely come close.
        EXPECT_EQ(samples, static_cast<ogg_int64_t>(ScoreLength(score))) << sound.file;
        double seconds = static_cast<double>(samples) / score.sampleRate;
        if (sound.music) {
            EXPECT_TRUE(score.loops) << sound.file;
            EXPECT_GE(seconds, 20.0) << sound.file;
            EXPECT_LE(seconds, 60.0) << sound.file;
        } else {
            // Sound effects must be shorter than one second.
            EXPECT_LT(seconds, 1.0) << sound.file;
        }
        // Frees the decoder and closes its file before the next sound.
        ov_clear(&file);
    }
}

TEST(BuiltData, SameSourcesGiveTheSameBytes)
{
    for (const TBuiltSound& sound : kSounds) {
        TScore score = ReadScore((kAssets / "sounds" / (std::string(sound.score) + ".txt")).string());
        fs::path again = TempPath(sound.file);
        WriteOggVorbis(again.string(), RenderScore(score), score.sampleRate);
        // A fresh render and encode must reproduce the built file byte for byte, so encoding must
        // not vary between runs.
        EXPECT_TRUE(Bytes(again) == Bytes(kData / sound.file)) << sound.file << " differs from a fresh encoding";
        fs::remove(again);
    }

    TPalette palette = ReadPalette((kAssets / "palette.txt").string());
    std::vector<TFrameArt> frames;
    std::vector<fs::path> sources;
    for (const char* folder : {"art", "maps"}) {
        for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
            sources.push_back(entry.path());
        }
    }
    for (const fs::path& source : sources) {
        ReadArtFile(source.string(), palette, frames);
    }
    TSheet sheet = AssembleSheet(palette, frames);
    fs::path again = TempPath("g.png");
    // The final true is the same argument the tool's BuildSheet passes, so both write the sheet
    // the same way.
    ASSERT_TRUE(SavePng(again.string(), sheet.width, sheet.height, sheet.argb.data(), true));
    // The freshly assembled sheet must match the built g.png byte for byte.
    EXPECT_TRUE(Bytes(again) == Bytes(kData / "g.png")) << "g.png differs from a fresh assembly";
    fs::remove(again);
}

}  // namespace
