// Loading sheets into frames: every colour type and depth, the mask, the cut rules and bad files;
// blank images and pixmaps. Relies on the headless backend and hand-built PNGs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "headless_fixture.h"
#include "platform/display.h"
#include "platform/image.h"
#include "platform/stream.h"
#include "png_fixture.h"

namespace {
// One file per test: ctest may run the tests of this program side by side in one folder.
class ImageTest : public THeadlessFixture<> {
protected:
    // Appends the running test's name, so each test writes its own sheet file. The base SetUp runs
    // first to reset the platform.
    void SetUp() override {
        THeadlessFixture::SetUp();
        sheet_ = std::string("image_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
    }
    // The sheet file is removed before the base teardown resets the platform. std::remove merely
    // fails if the test never wrote the file.
    void TearDown() override {
        std::remove(sheet_.c_str());
        THeadlessFixture::TearDown();
    }

    std::string sheet_;
};

// Two pixels each: pure black first, then a colour; what decoding gives and whether alpha decides.
struct ColourCase {
    const char* what;
    PngSpec spec;
    // ARGB words with alpha in the top byte. For example, a gray sample of 200 becomes 0xFFC8C8C8.
    uint32_t expected[2];
    // Whether the decoded picture reports alpha. That decides whether the mask clears pure black.
    bool hasAlpha;
};

// Width is fixed at 2 and height is not set here. The rows hold the raw packed sample bytes of the
// picture.
PngSpec Spec(int colorType, int bitDepth, std::vector<uint8_t> row) {
    PngSpec spec;
    spec.width = 2;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    spec.rows = std::move(row);
    return spec;
}

std::vector<ColourCase> ColourCases() {
    std::vector<ColourCase> cases;
    cases.push_back({"gray 8", Spec(PNG_COLOR_TYPE_GRAY, 8, {0, 200}), {0xFF000000, 0xFFC8C8C8}, false});
    // Bits are packed from the high end, so 0x40 gives 0 then 1. The 1-bit value 1 is scaled to
    // white.
    cases.push_back({"gray 1", Spec(PNG_COLOR_TYPE_GRAY, 1, {0x40}), {0xFF000000, 0xFFFFFFFF}, false});
    // Big-endian samples 0x0000 and 0x80FF. Only the high byte, 0x80, reaches the pixel.
    cases.push_back({"gray 16", Spec(PNG_COLOR_TYPE_GRAY, 16, {0, 0, 0x80, 0xFF}), {0xFF000000, 0xFF808080}, false});
    // The pairs are (0,255) and (100,128). Gray 100 is 0x64, and alpha 128 becomes the top byte
    // 0x80.
    cases.push_back({"gray alpha", Spec(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0, 255, 100, 128}), {0xFF000000, 0x80646464}, true});
    ColourCase palette{"palette", Spec(PNG_COLOR_TYPE_PALETTE, 8, {0, 1}), {0xFF000000, 0xFF0A141E}, false};
    palette.spec.palette = {{0, 0, 0}, {10, 20, 30}};
    cases.push_back(palette);
    // The byte 0x01 holds index 0 in its high nibble and index 1 in its low nibble. tRNS gives
    // entry 1 alpha 0, so that pixel keeps its RGB with a zero top byte.
    ColourCase keyedPalette{"palette 4 with tRNS", Spec(PNG_COLOR_TYPE_PALETTE, 4, {0x01}), {0xFF000000, 0x00010203}, true};
    keyedPalette.spec.palette = {{0, 0, 0}, {1, 2, 3}};
    keyedPalette.spec.paletteAlpha = {255, 0};
    cases.push_back(keyedPalette);
    cases.push_back({"rgb", Spec(PNG_COLOR_TYPE_RGB, 8, {0, 0, 0, 255, 128, 1}), {0xFF000000, 0xFFFF8001}, false});
    // Blue 1 keeps this pixel distinct from pure black, so the mask must leave it alone.
    cases.push_back({"rgb near black", Spec(PNG_COLOR_TYPE_RGB, 8, {0, 0, 0, 0, 0, 1}), {0xFF000000, 0xFF000001}, false});
    // The key matches pixel 1 exactly, so that pixel becomes fully transparent while keeping its
    // colour.
    ColourCase keyedRgb{"rgb with tRNS", Spec(PNG_COLOR_TYPE_RGB, 8, {0, 0, 0, 255, 128, 1}), {0xFF000000, 0x00FF8001}, true};
    keyedRgb.spec.keyed = true;
    keyedRgb.spec.key.red = 255;
    keyedRgb.spec.key.green = 128;
    keyedRgb.spec.key.blue = 1;
    cases.push_back(keyedRgb);
    cases.push_back({"rgba", Spec(PNG_COLOR_TYPE_RGBA, 8, {0, 0, 0, 255, 9, 8, 7, 0}), {0xFF000000, 0x00090807}, true});
    // Only the high byte of each 16-bit sample survives: 0xFFFF, 0x8000 and 0x017F give FF, 80 and
    // 01.
    cases.push_back({"rgb 16", Spec(PNG_COLOR_TYPE_RGB, 16, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x80, 0x00, 0x01, 0x7F}),
                     {0xFF000000, 0xFFFF8001}, false});
    // Samples 0x0102, 0x0304, 0x0506 and 0x4000 keep 01, 03 and 05 as colour and 0x40 as alpha.
    cases.push_back({"rgba 16", Spec(PNG_COLOR_TYPE_RGBA, 16, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 0x40, 0}),
                     {0xFF000000, 0x40010305}, true});
    // The key 0x1234 matches the pixel. Its high byte 0x12 fills R, G and B, and alpha becomes 0.
    ColourCase keyedGray{"gray 16 with tRNS", Spec(PNG_COLOR_TYPE_GRAY, 16, {0, 0, 0x12, 0x34}), {0xFF000000, 0x00121212}, true};
    keyedGray.spec.keyed = true;
    keyedGray.spec.key.gray = 0x1234;
    cases.push_back(keyedGray);
    return cases;
}

TEST_F(ImageTest, EveryColourTypeDecodesAndMaskingTouchesOnlyPicturesWithoutAlpha) {
    for (const ColourCase& c : ColourCases()) {
        ASSERT_TRUE(WriteFile(sheet_, EncodePng(c.spec))) << c.what;
        TPicture picture;
        ASSERT_TRUE(LoadPng(sheet_, picture)) << c.what;
        EXPECT_EQ(picture.hasAlpha, c.hasAlpha) << c.what;
        EXPECT_EQ(picture.pixels, std::vector<uint32_t>(c.expected, c.expected + 2)) << c.what;

        // Cuts the two-pixel sheet into two 1×1 frames, from cell 0 with a count of 2. The masked
        // copy clears pure black only when the picture has no alpha.
        const TImagePtr plain = LoadFrameStrip(sheet_, 1, 1, 0, 2, 0);
        const TImagePtr masked = LoadFrameStrip(sheet_, 1, 1, 0, 2, kImageMasked);
        ASSERT_TRUE(plain && masked) << c.what;
        EXPECT_EQ(plain->Pixels(0)[0], c.expected[0]) << c.what;
        EXPECT_EQ(masked->Pixels(0)[0], c.hasAlpha ? c.expected[0] : 0u) << c.what << ": black under the mask";
        EXPECT_EQ(masked->Pixels(1)[0], c.expected[1]) << c.what << ": colour under the mask";
    }
}

TEST_F(ImageTest, InterlacedPicturesDecodeLikePlainOnes) {
    // 75 bytes are 25 RGB pixels for the 5×5 picture, each byte holding i*3.
    PngSpec spec = Spec(PNG_COLOR_TYPE_RGB, 8, {});
    spec.width = 5;
    spec.height = 5;
    for (int i = 0; i < 75; ++i) spec.rows.push_back(static_cast<uint8_t>(i * 3));
    TPicture plain, interlaced;
    const std::vector<uint8_t> plainBytes = EncodePng(spec);
    spec.interlaced = true;
    const std::vector<uint8_t> interlacedBytes = EncodePng(spec);
    ASSERT_TRUE(DecodePng(plainBytes.data(), plainBytes.size(), plain));
    ASSERT_TRUE(DecodePng(interlacedBytes.data(), interlacedBytes.size(), interlaced));
    EXPECT_EQ(interlaced.pixels, plain.pixels);
    // Pixel 6 is bytes 18 to 20, which hold 54, 57 and 60 (0x36, 0x39 and 0x3C), decoded as
    // opaque.
    EXPECT_EQ(plain.pixels[6], 0xFF36393Cu);
}

// A 10 × 5 sheet cut in 3 × 2 cells: 3 to a row (column 9 left over), 2 rows (row 4 left over).
// Pixel (x, y) of the sheet holds the colour 0xFF00xxyy.
class SheetCut : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        // Each pixel is written as R=0, G=x, B=y, which decodes to 0xFF00xxyy.
        PngSpec spec = Spec(PNG_COLOR_TYPE_RGB, 8, {});
        spec.width = 10;
        spec.height = 5;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 10; ++x) spec.rows.insert(spec.rows.end(), {0, static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
        ASSERT_TRUE(WriteFile(sheet_, EncodePng(spec)));
    }
};

TEST_F(SheetCut, FramesAreCellsRowByRowFromTheFirstCell) {
    // Three 3-wide cells fit in each 10-pixel row, so cell 2 starts at (6,0) and cell 3 wraps to
    // (0,2), as the table below lists.
    const TImagePtr image = LoadFrameStrip(sheet_, 3, 2, 2, 4, 0);  // cells 2..5
    ASSERT_TRUE(image);
    EXPECT_EQ(image->FrameCount(), 4);
    EXPECT_EQ(image->Width(), 3);
    EXPECT_EQ(image->Height(), 2);
    const struct { int frame, left, top; } cells[] = {{0, 6, 0}, {1, 0, 2}, {2, 3, 2}, {3, 6, 2}};
    for (const auto& cell : cells)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(image->Pixels(cell.frame)[y * 3 + x],
                          0xFF000000u | static_cast<uint32_t>((cell.left + x) << 8 | (cell.top + y)))
                    << "frame " << cell.frame;
}

TEST_F(SheetCut, TooFewCellsOrBadArgumentsGiveNone) {
    // 3 cells to a row times 2 rows gives 6 cells, so 6 frames fit and 7 do not. A successful load
    // leaves LoadFault empty.
    EXPECT_TRUE(LoadFrameStrip(sheet_, 3, 2, 0, 6, 0));
    EXPECT_EQ(LoadFault(), "");
    EXPECT_FALSE(LoadFrameStrip(sheet_, 3, 2, 0, 7, 0));
    EXPECT_EQ(LoadFault(), "10 x 5 pixels hold fewer than 7 cells of 3 x 2");
    // Starting at cell 5, two frames need cells 5 and 6, but only 0 to 5 exist.
    EXPECT_FALSE(LoadFrameStrip(sheet_, 3, 2, 5, 2, 0));
    EXPECT_FALSE(LoadFrameStrip(sheet_, 11, 1, 0, 1, 0));  // wider than the sheet
    EXPECT_FALSE(LoadFrameStrip(sheet_, 0, 2, 0, 1, 0));
    EXPECT_FALSE(LoadFrameStrip(sheet_, 3, 2, -1, 1, 0));
    EXPECT_FALSE(LoadFrameStrip(sheet_, 3, 2, 0, 0, 0));
    // First cell plus count exceeds INT_MAX, and the load must refuse it rather than wrap around.
    EXPECT_FALSE(LoadFrameStrip(sheet_, 1, 1, 0x7FFFFFFF, 0x7FFFFFFF, 0));
}

// Each says why in the words that follow the file's name in a message.
TEST_F(ImageTest, MissingTruncatedAndCorruptFilesGiveNone) {
    EXPECT_FALSE(LoadFrameStrip("image_test_no_such_file.png", 1, 1, 0, 1, 0));
    EXPECT_EQ(LoadFault(), "the file is missing");
    // "." names the current folder, which is reported apart from a missing file.
    EXPECT_FALSE(LoadFrameStrip(".", 1, 1, 0, 1, 0));
    EXPECT_EQ(LoadFault(), "a folder, not a file");
    const std::string fifo = "image_test_fifo.png";  // no one writes it: the load must not wait
    // Clears a pipe left from an earlier run, since mkfifo fails if the name already exists.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_FALSE(LoadFrameStrip(fifo, 1, 1, 0, 1, 0));
    EXPECT_EQ(LoadFault(), "not a plain file");
    std::remove(fifo.c_str());
    std::vector<uint8_t> bytes = EncodePng(Spec(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}));
    // Dropping the last 20 bytes cuts the file short inside its trailing data.
    ASSERT_TRUE(WriteFile(sheet_, std::vector<uint8_t>(bytes.begin(), bytes.end() - 20)));
    EXPECT_FALSE(LoadFrameStrip(sheet_, 1, 1, 0, 1, 0));
    EXPECT_EQ(LoadFault(), "a damaged PNG image (cut short)");
    // Flipping bits mid-file damages a chunk. Only the prefix of the message is checked, because
    // the detail depends on where the damage lands.
    bytes[bytes.size() / 2] ^= 0x55;
    ASSERT_TRUE(WriteFile(sheet_, bytes));
    EXPECT_FALSE(LoadFrameStrip(sheet_, 1, 1, 0, 1, 0));
    EXPECT_EQ(LoadFault().rfind("a damaged PNG image (", 0), 0u) << LoadFault();
    // A few text bytes that do not start with the PNG signature.
    ASSERT_TRUE(WriteFile(sheet_, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}));
    EXPECT_FALSE(LoadFrameStrip(sheet_, 1, 1, 0, 1, 0));
    EXPECT_EQ(LoadFault(), "not a PNG image");
}

TEST_F(ImageTest, BlankImagesAreTransparentAndPixmapsIgnoreOutsidePixels) {
    // Each 4×3 frame holds 12 pixels, and all of them start at 0.
    const TImagePtr image = CreateBlankImage(4, 3, 2, kImageDynamic);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->FrameCount(), 2);
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_EQ(std::vector<uint32_t>(image->Pixels(frame), image->Pixels(frame) + 12), std::vector<uint32_t>(12, 0));
    // Zero width or a negative frame count gives no image.
    EXPECT_FALSE(CreateBlankImage(0, 3, 1, 0));
    EXPECT_FALSE(CreateBlankImage(4, 3, -1, 0));

    TPixmap pixmap(2, 2);
    // -1 is stored as 0xFFFFFFFF. Writes outside the 2×2 area are dropped, and reads there give 0.
    pixmap.WritePixel(1, 1, -1);
    pixmap.WritePixel(2, 0, 5);
    pixmap.WritePixel(-1, 0, 5);
    EXPECT_EQ(pixmap.ReadPixel(1, 1), -1);
    EXPECT_EQ(pixmap.ReadPixel(2, 0), 0);
    EXPECT_EQ(std::vector<uint32_t>(pixmap.Pixels(), pixmap.Pixels() + 4), (std::vector<uint32_t>{0, 0, 0, 0xFFFFFFFF}));
}

// Sizes no picture of ours needs are refused at once rather than tried and failed in the allocator;
// images and pixmaps share one limit.
TEST_F(ImageTest, ImagesAndPixmapsBeyondTheSizeLimitAreRefused) {
    const struct { int w, h, frames; } huge[] = {
        {(1 << 26) + 1, 1, 1}, {1 << 16, 1 << 16, 1}, {INT_MAX, INT_MAX, INT_MAX}};
    for (const auto& size : huge) {
        EXPECT_FALSE(CreateBlankImage(size.w, size.h, size.frames, 0)) << size.w << " x " << size.h;
        EXPECT_FALSE(CapturePixmap(0, 0, size.w, size.h)) << size.w << " x " << size.h;
    }
    // One frame of 8192 × 8192 is 2^26 pixels, so two frames count as 2^27 against the limit.
    EXPECT_FALSE(CreateBlankImage(1 << 13, 1 << 13, 2, 0)) << "every frame counts";
    // Capture reads the open display, so a 64×48 capture of the whole display succeeds.
    ASSERT_TRUE(OpenDisplay(64, 48, 0, 60, 0));
    const TPixmapPtr whole = CapturePixmap(0, 0, 64, 48);
    ASSERT_TRUE(whole);
    // ReadPixel returns a signed value, so opaque black is compared in its int32 form.
    EXPECT_EQ(whole->ReadPixel(63, 47), static_cast<int32_t>(0xFF000000u));
}
}  // namespace
