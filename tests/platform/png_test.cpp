// PNG decoding of damaged and forged files, and deterministic writing.
// Relies on libpng and zlib for building the inputs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/image.h"
#include "png_fixture.h"

namespace {
// 3 by 2 RGBA needs 3 * 2 * 4 = 24 bytes; i * 10 reaches only 230, so each value fits a byte.
std::vector<uint8_t> SmallPng(bool interlaced = false) {
    PngSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.colorType = PNG_COLOR_TYPE_RGBA;
    spec.interlaced = interlaced;
    for (int i = 0; i < 24; ++i) spec.rows.push_back(static_cast<uint8_t>(i * 10));
    return EncodePng(spec);
}

// The test's own name keeps scratch files of different tests apart.
std::string ScratchName(const char* suffix) {
    return std::string("png_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
}

// Interlaced files take another path through the decoder (whole-picture buffers).
TEST(PngTest, EveryTruncationIsRefused) {
    for (bool interlaced : {false, true}) {
        const std::vector<uint8_t> bytes = SmallPng(interlaced);
        TPicture picture;
        ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), picture));
        // Every prefix shorter than the whole file is tried, from empty up to one byte short.
        for (size_t length = 0; length < bytes.size(); ++length) {
            EXPECT_FALSE(DecodePng(bytes.data(), length, picture)) << "cut to " << length << " bytes";
            // The same picture was filled by the successful decode above, so a refusal must also
            // empty it.
            EXPECT_TRUE(picture.pixels.empty());
        }
    }
}

// A flipped bit anywhere either breaks a checksum or the header's sense; never a crash or a
// picture of the wrong size.
TEST(PngTest, DamagedBytesNeverGiveABrokenPicture) {
    const std::vector<uint8_t> original = SmallPng();
    for (size_t at = 0; at < original.size(); ++at) {
        std::vector<uint8_t> bytes = original;
        // Flipping bit 0x10 at each byte in turn reaches the signature, the header, every checksum
        // and the data.
        bytes[at] ^= 0x10;
        TPicture picture;
        if (DecodePng(bytes.data(), bytes.size(), picture)) {
            EXPECT_EQ(picture.pixels.size(), static_cast<size_t>(picture.width) * picture.height) << at;
        }
    }
}

TEST(PngTest, AbsurdSizesAreRefusedBeforeAllocating) {
    const struct { uint32_t width, height; } sizes[] = {{100000, 1}, {1, 100000}, {16384, 16384}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const auto& size : sizes) {
        // The header claims the new size while the data still holds 3 by 2 pixels, and its
        // checksum is mended, so only the size can cause the refusal.
        const std::vector<uint8_t> bytes = WithHeaderSize(SmallPng(), size.width, size.height);
        TPicture picture;
        EXPECT_FALSE(DecodePng(bytes.data(), bytes.size(), picture)) << size.width << " x " << size.height;
    }
}

TEST(PngTest, MissingFileAndNoDataAreRefused) {
    TPicture picture;
    EXPECT_FALSE(LoadPng("png_test_no_such_file.png", picture));
    EXPECT_FALSE(DecodePng(nullptr, 0, picture));
}

TEST(PngTest, SavedPicturesRoundTripWithTheSameBytesEveryTime) {
    // Alpha is the top byte: saved without alpha, 0x80405060 reads back as 0xFF405060.
    const std::vector<uint32_t> pixels = {0xFF102030, 0x80405060, 0x00FFFFFF, 0xFF000000};
    const std::string first = ScratchName("_1.png"), second = ScratchName("_2.png");
    for (bool withAlpha : {true, false}) {
        ASSERT_TRUE(SavePng(first, 2, 2, pixels.data(), withAlpha));
        ASSERT_TRUE(SavePng(second, 2, 2, pixels.data(), withAlpha));
        // Two saves of the same pixels must give identical files.
        EXPECT_EQ(ReadFile(first), ReadFile(second));
        TPicture picture;
        ASSERT_TRUE(LoadPng(first, picture));
        EXPECT_EQ(picture.hasAlpha, withAlpha);
        for (size_t i = 0; i < pixels.size(); ++i)
            EXPECT_EQ(picture.pixels[i], withAlpha ? pixels[i] : (pixels[i] | 0xFF000000u)) << i;
    }
    std::remove(first.c_str());
    std::remove(second.c_str());
}

TEST(PngTest, SavingWhereNoFileCanBeMadeFails) {
    const uint32_t pixel = 0xFFFFFFFF;
    EXPECT_FALSE(SavePng("png_test_no_such_folder/out.png", 1, 1, &pixel, false));
    // A picture of width 0 cannot be saved even where the file can be made.
    EXPECT_FALSE(SavePng(ScratchName(".png"), 0, 1, &pixel, false));
}
}  // namespace
