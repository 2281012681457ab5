// Pixel-exact checks of the software drawing: colour, placement, fast and general paths, text,
// captures and the overlap test. Relies on the headless backend and the layer's internal headers.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "draw_internal.h"
#include "font.h"
#include "framebuffer.h"
#include "platform/display.h"
#include "headless_fixture.h"
#include "platform/image.h"

namespace {
// Opaque black in the 0xAARRGGBB packing the tests read back; a freshly started or cleared buffer
// holds it in every pixel.
constexpr uint32_t kBlack = 0xFF000000u;

// Each test starts on a fresh 16 × 16 buffer. TearDown turns forced general mapping off before the
// base teardown, so a test that forces it does not pass it on to the next test.
class DrawTest : public THeadlessFixture<> {
protected:
    void SetUp() override { Start(16, 16); }
    void TearDown() override {
        ForceGeneralMapping(false);
        THeadlessFixture::TearDown();
    }

    // Tests that need another size call this again, such as 24 × 24 for each fast-path trial or 40
    // × 80 for text, and the earlier buffer and headless state are dropped.
    static void Start(int width, int height) {
        HeadlessReset();
        ResetBackBuffer(width, height);
    }
    // Row-major read with no bounds check, so callers keep 0 <= x < width and 0 <= y < height.
    static uint32_t Pixel(int x, int y) { return BackBufferPixels()[y * BackBufferWidth() + x]; }
    // Copies the whole buffer, so two draws can be compared with one == and a mismatch shows the
    // full vectors.
    static std::vector<uint32_t> Snapshot() {
        return std::vector<uint32_t>(BackBufferPixels(), BackBufferPixels() + BackBufferWidth() * BackBufferHeight());
    }
    // A one-frame image whose pixels are given row by row.
    static TImagePtr MakeImage(int width, int height, const std::vector<uint32_t>& pixels) {
        // Fills frame 0 from `pixels`, which must hold exactly width × height values in row order;
        // more would write past the frame.
        TImagePtr image = CreateBlankImage(width, height, 1, 0);
        std::copy(pixels.begin(), pixels.end(), image->Pixels(0));
        return image;
    }
    // The buffer black but for the pixels x0 <= x < x1, y0 <= y < y1 in the given colour.
    static std::vector<uint32_t> OnlyRect(int x0, int y0, int x1, int y1, uint32_t color) {
        // With x0 == x1 or y0 == y1 no pixel is coloured, which is how the clipping cases expect
        // an all-black buffer.
        std::vector<uint32_t> pixels(BackBufferWidth() * BackBufferHeight(), kBlack);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) pixels[y * BackBufferWidth() + x] = color;
        return pixels;
    }
    // A 3 × 2 image with a different opaque colour on every pixel: (i, j) is 0xFF0000ij.
    static TImagePtr Asymmetric() {
        // Index j × 3 + i holds 0xFF000000 | i << 4 | j; for example pixel (2, 1) is 0xFF000021,
        // so every placement of every pixel can be told apart.
        return MakeImage(3, 2, {0xFF000000, 0xFF000010, 0xFF000020, 0xFF000001, 0xFF000011, 0xFF000021});
    }
};

// Each component is clamped to 0..255 before packing: -5 becomes 0 and 300 becomes 255, giving
// 0xFF00FF80. The rectangle's end is exclusive, so (2, 2) stays black.
TEST_F(DrawTest, ColourComponentsAreClampedBothWays) {
    SetDrawColor(-5, 300, 128);
    FillRect(0, 0, 2, 2);
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF80u);
    EXPECT_EQ(Pixel(2, 2), kBlack);
}

TEST_F(DrawTest, FillRectHonoursOriginAndScaleAndClips) {
    SetDrawColor(255, 0, 0);
    SetDrawOrigin(2, 3);
    SetDrawScale(2, 1);
    // Origin plus scaled position: x runs from 2 + 0 × 2 to 2 + 2 × 2 = 6 (exclusive) and y from 3
    // to 5.
    FillRect(0, 0, 2, 2);  // covers x 2..5, y 3..4
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(Pixel(x, y), (x >= 2 && x <= 5 && y >= 3 && y <= 4) ? 0xFFFF0000u : kBlack) << x << "," << y;
    SetDrawOrigin(0, 0);
    SetDrawScale(1, 1);
    // The right edge is -1e9 + 2e9 = 1e9 and y spans -5..95, so clipping must keep every pixel
    // without overflowing.
    FillRect(-1e9f, -5, 2e9f, 100);  // far outside on every side: clipped, whole buffer filled
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(15, 15), 0xFFFF0000u);
}

TEST_F(DrawTest, MirrorAndHalfTurnPlaceAboutTheTopLeftCorner) {
    const TImagePtr image = Asymmetric();
    SetDrawScale(-1, 1);
    // With scale -1 the image extends leftward from x = 5, covering 5 - 3 = 2 up to 5, so source
    // column i lands on 4 - i.
    DrawFrame(image, 5, 0, 0);  // covers x 2..4
    SetDrawScale(1, 1);
    SetDrawRotation(180);
    DrawFrame(image, 5, 6, 0);  // (i, j) lands on (4 - i, 5 - j)
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            // Rebuilds the colour Asymmetric gave source pixel (i, j).
            const uint32_t expected = 0xFF000000u | static_cast<uint32_t>(i << 4 | j);
            EXPECT_EQ(Pixel(4 - i, j), expected) << "mirrored " << i << "," << j;
            EXPECT_EQ(Pixel(4 - i, 5 - j), expected) << "turned " << i << "," << j;
        }
    // The columns just outside each side of the mirrored image stay black, so the image was not
    // shifted by one.
    EXPECT_EQ(Pixel(5, 0), kBlack);
    EXPECT_EQ(Pixel(1, 0), kBlack);
}

// Positive angles turn clockwise on the screen (y grows downward).
TEST_F(DrawTest, AQuarterTurnIsClockwiseAboutTheTopLeftCorner) {
    const TImagePtr image = Asymmetric();
    SetDrawRotation(90);
    DrawFrame(image, 5, 5, 0);  // (i, j) lands on (4 - j, 5 + i)
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) drawn += Pixel(x, y) != kBlack || (x == 4 && y == 5);
    EXPECT_EQ(drawn, 6);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Pixel(4 - j, 5 + i), 0xFF000000u | static_cast<uint32_t>(i << 4 | j)) << i << "," << j;
}

// A pixel is drawn when its centre falls inside the placed area, so positions round to the nearest
// pixel and a half rounds down.
TEST_F(DrawTest, FractionalPositionsFollowThePixelCentre) {
    const TImagePtr dot = MakeImage(1, 1, {0xFFFFFFFF});
    // Pixel p is drawn when its centre p + 0.5 lies in [position, position + 1). So 2.5 covers
    // centre 2.5 and picks 2, 2.51 reaches 3.5 and picks 3, and -0.4 covers 0.5 and picks 0.
    const struct { float position; int pixel; } cases[] = {{2.7f, 3}, {2.2f, 2}, {2.5f, 2}, {2.51f, 3}, {-0.4f, 0}};
    for (const auto& c : cases) {
        // Cleared before each draw, so a pixel left by an earlier case cannot satisfy the check.
        ClearFrame();
        DrawFrame(dot, c.position, c.position, 0);
        EXPECT_EQ(Pixel(c.pixel, c.pixel), 0xFFFFFFFFu) << c.position;
        ClearFrame();
        // Rectangles follow the same centre rule as images.
        FillRect(c.position, 0, 1, 1);
        EXPECT_EQ(Pixel(c.pixel, 0), 0xFFFFFFFFu) << c.position;
    }
}

// Rectangles at scale 1 with whole-pixel corners and sizes, narrower and wider than the short rows
// filled by width, inside, across the edges and outside, with some origins a fraction off the pixel
// grid. The same trial draws the same rectangles on both paths.
void WholePixelRects(int trial) {
    // Seeded by the trial, so both passes of a trial draw identical rectangles and only the path
    // can differ.
    std::mt19937 random(trial);
    // Scale and rotation are reset because the caller leaves the image's transform set, and these
    // rectangles must stay whole-pixel at scale 1.
    SetDrawScale(1, 1);
    SetDrawRotation(0);
    const float origins[] = {0, 3, -7, 0.5f, -2.25f};
    SetDrawOrigin(origins[random() % 5], origins[random() % 5]);
    for (int n = 0; n < 6; ++n) {
        SetDrawColor(random() % 256, random() % 256, random() % 256);
        const float x = static_cast<float>(random() % 50) - 18, y = static_cast<float>(random() % 50) - 18;
        // Sizes go from -1 upward, so zero-width, zero-height and negative rectangles are
        // included.
        const float w = static_cast<float>(random() % 24) - 1, h = static_cast<float>(random() % 14) - 1;
        FillRect(x, y, w, h);
    }
    // Origin back to 0 so later drawing in the trial is not offset.
    SetDrawOrigin(0, 0);
}

TEST_F(DrawTest, FastPathGivesThePixelsOfTheGeneralMapping) {
    std::mt19937 random(7);
    const float scales[] = {1, -1, 2, -2, 0.5f, 1.5f, -2.5f, 3};
    // Only half and whole turns, which keep the image axis-aligned.
    const float rotations[] = {0, 180, -180, 360};
    // 0xFF appears twice, so about half the pixels are opaque and the rest are transparent or
    // partly blended.
    const uint32_t alphas[] = {0x00, 0x40, 0xFF, 0xFF};
    for (int trial = 0; trial < 300; ++trial) {
        const int w = 1 + random() % 5, h = 1 + random() % 5;
        std::vector<uint32_t> pixels(w * h);
        for (uint32_t& p : pixels) p = alphas[random() % 4] << 24 | (random() & 0xFFFFFF);
        const TImagePtr image = MakeImage(w, h, pixels);
        const float x = (random() % 400) / 10.0f - 8, y = (random() % 400) / 10.0f - 8;
        const float sx = scales[random() % 8], sy = scales[random() % 8], turn = rotations[random() % 4];
        const bool stretched = random() % 2;
        const float sw = (1 + random() % 30) / 2.0f, sh = (1 + random() % 30) / 2.0f;
        std::vector<uint32_t> results[2];
        // The same scene is drawn on the path chosen by the drawing layer (pass 0) and on the
        // forced general mapping (pass 1); the two snapshots must match bit for bit.
        for (int general = 0; general < 2; ++general) {
            Start(24, 24);
            ForceGeneralMapping(general == 1);
            SetDrawColor(200, 255, 100);
            // A coloured square under the image, so partial alpha blends against something other
            // than black.
            FillRect(3, 3, 10, 10);
            SetDrawColor(255, 128, 255);
            SetDrawScale(sx, sy);
            SetDrawRotation(turn);
            if (stretched) DrawFrameStretched(image, x, y, sw, sh, 0);
            else DrawFrame(image, x, y, 0);
            // A rectangle under the same scale and rotation, with a fractional height of sh / 3.
            FillRect(x, y, sw, sh / 3);
            WholePixelRects(trial);
            results[general] = Snapshot();
        }
        ASSERT_EQ(results[0], results[1]) << "trial " << trial;
    }
}

// Areas wholly and partly outside each edge of the 16 × 16 buffer, and at the extremes of int and
// float: filled and drawn as a stretched solid picture, on both paths, each covers only the pixels
// whose centres it holds.
TEST_F(DrawTest, AreasOutsideOrAcrossTheEdgesAreClipped) {
    // At 2^24 consecutive whole numbers stop being exact in float; 2^31 lies past int's range, so
    // clipping cannot simply convert corners to int.
    const float top = 16777216, big = 2147483648.0f;  // the largest whole-pixel corner, and 2^31
    // Worked cases: 13.5..17.5 holds centres 13.5 to 15.5, giving columns 13..15; -2.5..1.5 holds
    // only centre 0.5, giving row 0. -FLT_MAX + FLT_MAX ends at 0, so nothing is drawn; -3e38 +
    // FLT_MAX ends far right, so the whole width is drawn.
    const struct { float x, y, w, h; int x0, y0, x1, y1; const char* what; } cases[] = {
        {2, 16, 4, 4, 0, 0, 0, 0, "just below"},
        {2, 600, 10, 10, 0, 0, 0, 0, "far below"},
        {16, 2, 4, 4, 0, 0, 0, 0, "just right"},
        {2, -4, 4, 4, 0, 0, 0, 0, "just above"},
        {-4, 2, 4, 4, 0, 0, 0, 0, "just left"},
        {-100, 600, 10, 10, 0, 0, 0, 0, "below and left"},
        {600, -100, 10, 10, 0, 0, 0, 0, "above and right"},
        {14, 14, 4, 4, 14, 14, 16, 16, "across the bottom-right corner"},
        {-2, -3, 4, 5, 0, 0, 2, 2, "across the top-left corner"},
        {2, 13, 3, 9, 2, 13, 5, 16, "across the bottom"},
        {-5, -5, 30, 30, 0, 0, 16, 16, "over the whole buffer"},
        {13.5f, -2.5f, 4, 4, 13, 0, 16, 1, "a fraction off the grid, across two edges"},
        {top, 2, 4, 4, 0, 0, 0, 0, "right at the whole-pixel limit"},
        {2, top, 4, 4, 0, 0, 0, 0, "below at the whole-pixel limit"},
        {-top, -top, 2 * top, 2 * top, 0, 0, 16, 16, "from minus the whole-pixel limit"},
        {big, 2, 4, 4, 0, 0, 0, 0, "right at 2^31"},
        {2, -big, 4, 4, 0, 0, 0, 0, "above at -2^31"},
        {-big, -big, 2 * big, 2 * big, 0, 0, 16, 16, "from -2^31 over the buffer"},
        {FLT_MAX, 2, FLT_MAX, 4, 0, 0, 0, 0, "right at the largest float"},
        {2, -FLT_MAX, 4, FLT_MAX, 0, 0, 0, 0, "above, ending at 0"},
        {-3e38f, 2, FLT_MAX, 4, 0, 2, 16, 6, "from the far left over the buffer"},
        {3, 4, FLT_MAX, FLT_MAX, 3, 4, 16, 16, "the largest size"},
    };
    // Solid white, so the stretched draw must colour exactly the pixels the fill colours.
    const TImagePtr solid = MakeImage(2, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    for (int general = 0; general < 2; ++general) {
        ForceGeneralMapping(general == 1);
        for (const auto& c : cases) {
            const std::vector<uint32_t> expected = OnlyRect(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFFu);
            ClearFrame();
            FillRect(c.x, c.y, c.w, c.h);
            EXPECT_EQ(Snapshot(), expected) << "filled " << c.what << (general ? ", general path" : "");
            ClearFrame();
            DrawFrameStretched(solid, c.x, c.y, c.w, c.h, 0);
            EXPECT_EQ(Snapshot(), expected) << "drawn " << c.what << (general ? ", general path" : "");
        }
    }
}

// A pixmap wholly and partly outside each edge and at the extremes of int lands only where it
// overlaps the buffer, each pixel from its own place; empty pixmaps land nowhere.
TEST_F(DrawTest, PixmapsArePutClippedToTheBuffer) {
    const TPixmapPtr pixmap = std::make_shared<TPixmap>(3, 2);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) pixmap->WritePixel(i, j, 0x00100000 * (i + 1) + 0x10 * (j + 1));
    const struct { int x, y; } places[] = {
        {5, 5}, {14, 5}, {-2, 5}, {5, 15}, {5, -1}, {15, 15}, {-2, -1}, {16, 5}, {-3, 5}, {5, 16},
        {5, -2}, {INT_MIN, 5}, {INT_MAX, 5}, {5, INT_MIN}, {5, INT_MAX}, {INT_MIN, INT_MIN},
        {INT_MAX, INT_MAX}, {INT_MAX - 2, INT_MIN + 1},
    };
    for (const auto& p : places) {
        ClearFrame();
        PutPixmap(pixmap, p.x, p.y);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Computed in 64 bits because x - INT_MIN would overflow int.
                const int64_t i = int64_t{x} - p.x, j = int64_t{y} - p.y;
                const bool inside = i >= 0 && i < 3 && j >= 0 && j < 2;
                const uint32_t expected =
                    inside ? kBlack | pixmap->ReadPixel(static_cast<int>(i), static_cast<int>(j)) : kBlack;
                ASSERT_EQ(Pixel(x, y), expected) << "at " << p.x << "," << p.y << ": " << x << "," << y;
            }
    }
    const int extremes[] = {INT_MIN, -1, 0, INT_MAX};
    // A zero width and a zero height, each tried at every pairing of extreme corners.
    for (const TPixmapPtr& empty : {std::make_shared<TPixmap>(0, 2), std::make_shared<TPixmap>(3, 0)})
        for (int x : extremes)
            for (int y : extremes) {
                ClearFrame();
                PutPixmap(empty, x, y);
                ASSERT_EQ(Snapshot(), std::vector<uint32_t>(16 * 16, kBlack))
                    << empty->Width() << " x " << empty->Height() << " at " << x << "," << y;
            }
}

TEST_F(DrawTest, StretchedPixelsAreSolidBlocksOverWhatIsBeneath) {
    // Stretched with the draw colour white, so no tint applies. The transparent pixel (0, 1) must
    // leave the blue beneath it visible.
    const TImagePtr image = MakeImage(2, 2, {0xFF111111, 0xFF222222, 0x00FFFFFF, 0xFF444444});
    SetDrawColor(0, 0, 255);
    FillRect(0, 0, 16, 16);
    SetDrawColor(255, 255, 255);
    DrawFrameStretched(image, 1, 1, 6, 4, 0);  // each pixel 3 × 2
    const uint32_t expected[2][2] = {{0xFF111111, 0xFF222222}, {0xFF0000FF, 0xFF444444}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
            // Each source pixel covers 3 × 2 target pixels, so (x, y) reads source ((x - 1) / 3,
            // (y - 1) / 2).
            EXPECT_EQ(Pixel(x, y), inside ? expected[(y - 1) / 2][(x - 1) / 3] : 0xFF0000FFu) << x << "," << y;
        }
}

TEST_F(DrawTest, ImagesAreTintedAndBlendedByTheirAlpha) {
    const TImagePtr image = MakeImage(3, 1, {0xFF8040FF, 0x80FFFFFF, 0x00FFFFFF});
    DrawFrame(image, 0, 0, 0);
    EXPECT_EQ(Pixel(0, 0), 0xFF8040FFu);  // white keeps the exact colour
    // 0xFF × 0x80 / 0xFF over black gives 0x80 in each component.
    EXPECT_EQ(Pixel(1, 0), 0xFF808080u);  // half alpha over black
    EXPECT_EQ(Pixel(2, 0), kBlack);
    SetDrawColor(128, 255, 1);
    DrawFrame(image, 0, 1, 0);
    // Each component is multiplied by its tint over 255: green 0x40 × 255 / 255 stays 0x40.
    EXPECT_EQ(Pixel(0, 1), 0xFF404001u);  // 128 × 128 / 255 is 64.25, 255 × 1 / 255 is 1
}

TEST_F(DrawTest, MissingFramesDrawNothing) {
    const TImagePtr image = MakeImage(2, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    // A one-frame image has only frame 0, so frames 1 and -1, the null image and the stretched
    // draw of frame 1 each draw nothing.
    DrawFrame(image, 0, 0, 1);
    DrawFrame(image, 0, 0, -1);
    DrawFrame(nullptr, 0, 0, 0);
    DrawFrameStretched(image, 0, 0, 8, 8, 1);
    EXPECT_EQ(Snapshot(), std::vector<uint32_t>(16 * 16, kBlack));
}

TEST_F(DrawTest, NonFiniteOrZeroPlacementsDrawNothing) {
    const TImagePtr image = MakeImage(1, 1, {0xFFFFFFFF});
    const float nan = std::nanf(""), inf = INFINITY;
    const struct { float x, sx, turn; } cases[] = {{nan, 1, 0}, {inf, 1, 0}, {0, 0, 0}, {0, inf, 0}, {0, 1, nan}, {0, 1, inf}};
    for (const auto& c : cases) {
        // Every case sets both scale and rotation, so no case inherits a transform from the one
        // before it.
        SetDrawScale(c.sx, 1);
        SetDrawRotation(c.turn);
        DrawFrame(image, c.x, 0, 0);
        FillRect(c.x, 0, 4, 4);
        DrawString("A", c.x, 0);
        // A placement that cannot be drawn overlaps nothing, not even itself.
        EXPECT_FALSE(FramesOverlap(image, c.x, 0, 0, image, c.x, 0, 0)) << c.x << " " << c.sx << " " << c.turn;
    }
    EXPECT_EQ(Snapshot(), std::vector<uint32_t>(16 * 16, kBlack));
}

TEST_F(DrawTest, TextDrawsGlyphsInTheirCellsAndScalesToBlocks) {
    Start(40, 80);
    DrawString("A", 0, 0);
    std::vector<uint32_t> lit;
    int count = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 40; ++x) {
            // The glyph must stay in its own kFontWidth × kFontHeight cell. Bit 0x80 >> x is
            // column x, with the leftmost column in the high bit.
            const bool inCell = x < kFontWidth && y < kFontHeight;
            if (Pixel(x, y) != kBlack) {
                EXPECT_TRUE(inCell) << x << "," << y;
                EXPECT_EQ(Pixel(x, y), (GlyphRow('A', y) & (0x80 >> x)) ? 0xFFFFFFFFu : kBlack);
                ++count;
            }
        }
    // Guards against a glyph that lights nothing passing the loop above.
    EXPECT_GT(count, 10);

    ClearFrame();
    DrawString(" ", 0, 0);
    EXPECT_EQ(Snapshot(), std::vector<uint32_t>(40 * 80, kBlack));

    SetDrawColor(0, 255, 0);
    SetDrawScale(5, 5);
    // At scale 5 each font pixel becomes a 5 × 5 block, so buffer pixel (x, y) follows glyph bit
    // (x / 5, y / 5) over the whole buffer.
    DrawString("A", 0, 0);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(Pixel(x, y), (GlyphRow('A', y / 5) & (0x80 >> (x / 5))) ? 0xFF00FF00u : kBlack) << x << "," << y;
}

TEST_F(DrawTest, CharactersOutsidePrintableAsciiAdvanceWithoutDrawing) {
    Start(32, 16);
    // Split into two literals because "\x01A" would read A as a further hex digit of the escape.
    // The skipped character still advances one cell, which puts A where drawing it alone at x = 8
    // does.
    DrawString("\x01" "A\xC3", 0, 0);
    const std::vector<uint32_t> withOthers = Snapshot();
    ClearFrame();
    DrawString("A", 8, 0);
    EXPECT_EQ(Snapshot(), withOthers);
}

// The font's own text writer, which the error box uses too: glyphs in their cells wherever the
// text starts, cut at every edge of the picture, the pixels it doesn't light left as they were.
TEST(FontTest, WriteTextLightsGlyphPixelsInsideThePictureOnly) {
    constexpr int kWidth = 12, kHeight = 14;
    // A paper colour unlike any ink, so pixels the writer should not touch can be recognised.
    constexpr uint32_t kPaper = 0x12345678u, kInk = 0xFFFF0000u;
    const std::string text = "AW";
    // Starts inside the picture, partly off the top-left corner, and wholly off the left, right
    // and top edges.
    const struct { int x, y; } starts[] = {{0, 0}, {-5, -7}, {6, 3}, {-12, 0}, {12, 0}, {0, -16}};
    for (const auto& start : starts) {
        std::vector<uint32_t> picture(kWidth * kHeight, kPaper);
        WriteText(text, start.x, start.y, kInk, picture.data(), kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int u = x - start.x, v = y - start.y;
                const bool inText = u >= 0 && u < 2 * kFontWidth && v >= 0 && v < kFontHeight;
                // u / kFontWidth selects the character and u % kFontWidth its column within the
                // cell.
                const bool lit = inText && (GlyphRow(text[u / kFontWidth], v) & (0x80 >> (u % kFontWidth)));
                ASSERT_EQ(picture[y * kWidth + x], lit ? kInk : kPaper)
                    << "start " << start.x << "," << start.y << " pixel " << x << "," << y;
            }
    }
}

TEST_F(DrawTest, CapturesReadBlackOutsideAndPutClips) {
    SetDrawColor(10, 20, 30);
    FillRect(0, 0, 2, 2);
    // Capture pixel (i, j) is buffer pixel (i - 1, j - 1): row 0 and column 0 lie outside the
    // buffer and read black, while (1, 1) and (2, 2) fall inside the filled 2 × 2 square.
    const TPixmapPtr pixmap = CapturePixmap(-1, -1, 3, 3);
    EXPECT_EQ(pixmap->ReadPixel(0, 0), static_cast<int32_t>(kBlack));
    EXPECT_LT(pixmap->ReadPixel(0, 0), 0);  // opaque pixels are negative ints, compared whole
    EXPECT_EQ(pixmap->ReadPixel(1, 1), static_cast<int32_t>(0xFF0A141Eu));
    EXPECT_EQ(pixmap->ReadPixel(2, 2), static_cast<int32_t>(0xFF0A141Eu));

    pixmap->WritePixel(2, 2, 0x00123456);
    // Pixmap (0, 0) lands on (14, 14) and (1, 1) on (15, 15); the rest falls off the edges.
    PutPixmap(pixmap, 14, 14);  // only its top-left 2 × 2 lands
    EXPECT_EQ(Pixel(14, 14), kBlack);
    EXPECT_EQ(Pixel(15, 15), 0xFF0A141Eu);
    // Pixmap (2, 2), whose written value has alpha 0, lands on buffer (0, 0).
    PutPixmap(pixmap, -2, -2);
    EXPECT_EQ(Pixel(0, 0), 0xFF123456u);  // made opaque on the way in

    const TImagePtr copy = CreateBlankImage(3, 3, 1, kImageDynamic);
    // Index 0 is buffer (14, 14), black since the put above; index 4 is (15, 15); index 8 is (16,
    // 16), outside the buffer.
    CaptureImageFrame(copy, 14, 14, 0);
    EXPECT_EQ(copy->Pixels(0)[0], kBlack);
    EXPECT_EQ(copy->Pixels(0)[4], 0xFF0A141Eu);
    EXPECT_EQ(copy->Pixels(0)[8], kBlack);  // beyond the buffer: opaque black
    ClearFrame();
    SetDrawColor(255, 255, 255);
    // The captured image is drawn back with a white tint, so each pixel keeps its captured colour.
    DrawFrame(copy, 0, 0, 0);
    EXPECT_EQ(Pixel(1, 1), 0xFF0A141Eu);
    EXPECT_EQ(Pixel(2, 2), kBlack);
}

TEST_F(DrawTest, FramesOverlapOnlyWhereOpaquePixelsMeet) {
    // Opaque on the diagonal from top-left; the other two pixels transparent.
    const TImagePtr diagonal = MakeImage(2, 2, {0xFFFFFFFF, 0, 0, 0xFFFFFFFF});
    const TImagePtr corner = MakeImage(2, 2, {0xFFFFFFFF, 0, 0, 0});
    // FramesOverlap uses the current draw scale for both frames. Mirrored, the diagonal's pixel
    // (1, 1) lands at (-2, 1), where the mirrored corner's opaque pixel also lands. At 0.4, 0.6
    // the corner rounds to (0, 1), a transparent pixel of the diagonal.
    const struct { float x, y, sx; bool overlap; const char* what; } cases[] = {
        {0, 0, 1, true, "same place"},
        {1, 1, 1, true, "corner on the bottom-right pixel"},
        {2, 2, 1, false, "touching diagonally"},
        {1, 0, 1, false, "only over transparent pixels"},
        {-1, 1, 1, false, "beside the diagonal"},
        {-1, 1, -1, true, "both mirrored: the corner meets the diagonal's far pixel"},
        {0.6f, 0.6f, 1, true, "fractional positions round like drawing"},
        {0.4f, 0.6f, 1, false, "fractional, rounding onto a transparent pixel"},
    };
    for (const auto& c : cases) {
        SetDrawScale(c.sx, 1);
        EXPECT_EQ(FramesOverlap(diagonal, 0, 0, 0, corner, c.x, c.y, 0), c.overlap) << c.what;
    }
    SetDrawScale(1, 1);
    // Frame 1 does not exist, so no overlap is possible.
    EXPECT_FALSE(FramesOverlap(diagonal, 0, 0, 0, corner, 0, 0, 1));
}

TEST_F(DrawTest, BackBufferSurvivesAsAPng) {
    SetDrawColor(1, 2, 3);
    FillRect(4, 4, 3, 3);
    const std::string path = "draw_test_screen.png";
    // Written to the working directory, then removed before the comparison.
    ASSERT_TRUE(SaveBackBufferPng(path));
    TPicture picture;
    ASSERT_TRUE(LoadPng(path, picture));
    std::remove(path.c_str());
    // The whole reloaded picture must equal the buffer, alpha included.
    EXPECT_EQ(picture.pixels, Snapshot());
}
}  // namespace
