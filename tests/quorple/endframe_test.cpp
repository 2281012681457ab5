// The end of a frame: the colour classes under each scheme, the black-out, the three display
// modes, the counters, the M and C keys and the music volume. Relies on test_support.h.
#include "test_support.h"

namespace {

class EndFrameTest : public QuorpleTest {
protected:
    void SetUp() override {
        QuorpleTest::SetUp();
        ASSERT_TRUE(StandardSheet().Save());
        SetUpGameObjects();
        // Mode 2 is the unscaled mode that the corner test relies on; the tests of the other two
        // modes set 0 or 1 themselves.
        displayMode = 2;
    }

    // Takes the red, green and blue bytes of an ARGB value and drops the alpha, so 0xFF123456
    // fills with (0x12, 0x34, 0x56). It restores white afterwards because the unscaled test's
    // later bare FillRect expects white.
    static void Paint(int x, int y, int w, int h, uint32_t argb) {
        SetDrawColor(argb >> 16 & 255, argb >> 8 & 255, argb & 255);
        FillRect(x, y, w, h);
        SetDrawColor(255, 255, 255);
    }
};

constexpr uint32_t kUnlisted = 0xFF123456u;

// The class of each of the keys 0 to 12; class c under scheme s takes key 12 + c + 4 × (s − 1).
constexpr int kClassOfKey[13] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4};

// Worked case: under scheme 2, key 5 (class 2) becomes key 12 + 2 + 4 = 18. A colour no key lists,
// and the cleared black, both take the class-4 slot, key 16 + 4 = 20.
TEST_F(EndFrameTest, EachKeyTakesItsClassColourUnderEachScheme) {
    for (int scheme = 1; scheme <= 3; ++scheme) {
        SCOPED_TRACE(scheme);
        // The keys are repainted for every scheme because the previous RecolorFrame replaced these
        // pixels.
        for (int key = 0; key < 13; ++key) Paint(key, 5, 1, 1, KeyColor(key));
        Paint(13, 5, 1, 1, kUnlisted);
        colorScheme = scheme;
        RecolorFrame();
        for (int key = 0; key < 13; ++key)
            EXPECT_EQ(PixelAt(key, 5), KeyColor(12 + kClassOfKey[key] + 4 * (scheme - 1))) << key;
        EXPECT_EQ(PixelAt(13, 5), KeyColor(16 + 4 * (scheme - 1))) << "a colour no key lists";
        EXPECT_EQ(PixelAt(63, 47), PixelAt(13, 5)) << "the cleared black is no key either";
        EXPECT_EQ(PixelAt(64, 0), kBlack) << "only the play area is recoloured";
    }
}

struct EqualKeysCase {
    int first, second;  // key `second` is given key `first`'s colour
    // The class whose slot the shared colour is expected to take under scheme 1.
    int expectClass;
};
std::string CaseName(const EqualKeysCase& c) {
    return "Key" + std::to_string(c.second) + "TakesKey" + std::to_string(c.first) + "sColour";
}
void PrintTo(const EqualKeysCase& c, std::ostream* os) { *os << CaseName(c); }

class EqualKeysTest : public EndFrameTest, public ::testing::WithParamInterface<EqualKeysCase> {};

// The highest-numbered equal key decides.
TEST_P(EqualKeysTest, TheLaterKeysClassWins) {
    const EqualKeysCase& c = GetParam();
    // Two keys now hold one colour, so RecolorFrame must choose between their classes. For {0, 2,
    // 2}, key 0 (class 1) and key 2 (class 2) share a colour; key 2 is higher, so the pixel
    // becomes key 12 + 2 = 14.
    colorKeys[c.second] = colorKeys[c.first];
    Paint(0, 0, 1, 1, KeyColor(c.first));
    colorScheme = 1;
    RecolorFrame();
    EXPECT_EQ(PixelAt(0, 0), KeyColor(12 + c.expectClass));
}

// Both orders of the pair 1 and 7 give class 3. This shows that the higher key number decides, not
// which key was copied.
INSTANTIATE_TEST_SUITE_P(Cases, EqualKeysTest,
                         ::testing::Values(EqualKeysCase{1, 7, 3}, EqualKeysCase{7, 1, 3},
                                           EqualKeysCase{0, 12, 4}, EqualKeysCase{0, 2, 2}),
                         [](const ::testing::TestParamInfo<EqualKeysCase>& info) {
                             return CaseName(info.param);
                         });

TEST_F(EndFrameTest, UnscaledModeKeepsTheCornerAndBlacksOutTheRest) {
    Paint(0, 0, 64, 48, kUnlisted);
    // The white square's part beyond the 64 × 48 corner must be blacked out, while its part inside
    // stays.
    Paint(60, 44, 20, 20, 0xFFFFFFFFu);  // runs past the play area's corner
    EndFrame();
    EXPECT_EQ(PixelAt(0, 0), kUnlisted);
    EXPECT_EQ(PixelAt(63, 47), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(64, 47), kBlack);
    EXPECT_EQ(PixelAt(63, 48), kBlack);
    EXPECT_EQ(PixelAt(639, 479), kBlack);
    EXPECT_EQ(HeadlessPresentCount(), 1);
    FillRect(100, 100, 1, 1);
    EXPECT_EQ(PixelAt(100, 100), 0xFFFFFFFFu) << "the drawing colour is white again";
}

// Each play-area pixel becomes a 10 × 10 block. Pixel (3, 2) covers x 30 to 39 and y 20 to 29, and
// pixel (63, 47) ends at (639, 479), so the blocks fill the 640 × 480 buffer exactly.
TEST_F(EndFrameTest, TenTimesModeMakesEveryPixelABlock) {
    displayMode = 0;
    Paint(3, 2, 1, 1, kUnlisted);
    Paint(63, 47, 1, 1, 0xFFFFFFFFu);
    EndFrame();
    EXPECT_EQ(PixelAt(30, 20), kUnlisted);
    EXPECT_EQ(PixelAt(39, 29), kUnlisted);
    EXPECT_EQ(PixelAt(29, 20), kBlack);
    EXPECT_EQ(PixelAt(40, 29), kBlack);
    EXPECT_EQ(PixelAt(30, 30), kBlack);
    EXPECT_EQ(PixelAt(630, 470), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(639, 479), 0xFFFFFFFFu);
}

// The play area is stretched to 540 columns, x 50 to 589, over the full height; 640 − 2 × 50 =
// 540.
TEST_F(EndFrameTest, WideModeLeavesBarsOf50PixelsAtBothSides) {
    displayMode = 1;
    Paint(0, 0, 64, 48, kUnlisted);
    EndFrame();
    for (int y : {0, 240, 479}) {
        EXPECT_EQ(PixelAt(0, y), kBlack);
        EXPECT_EQ(PixelAt(49, y), kBlack);
        EXPECT_EQ(PixelAt(50, y), kUnlisted);
        EXPECT_EQ(PixelAt(589, y), kUnlisted);
        EXPECT_EQ(PixelAt(590, y), kBlack);
        EXPECT_EQ(PixelAt(639, y), kBlack);
    }
}

TEST_F(EndFrameTest, CountersGrowByOneAtEveryCall) {
    // Each EndFrame adds one to both counters, so two calls take 7 to 9 and 100 to 102.
    animCounter = 7;
    driftCounter = 100;
    EndFrame();
    EndFrame();
    EXPECT_EQ(animCounter, 9);
    EXPECT_EQ(driftCounter, 102);
}

// Presses between two calls count once, and a new scheme first shows in the next call.
TEST_F(EndFrameTest, TheCKeyStepsTheSchemeOncePerFrame) {
    Paint(0, 0, 1, 1, KeyColor(3));
    HeadlessTapKey(kKeyC);
    HeadlessTapKey(kKeyC);
    EndFrame();
    EXPECT_EQ(colorScheme, 1);
    EXPECT_EQ(PixelAt(0, 0), KeyColor(3));
    EndFrame();
    // Key 3 is class 2, so scheme 1 maps it to key 12 + 2 = 14.
    EXPECT_EQ(PixelAt(0, 0), KeyColor(14));
    // After the fourth step the scheme goes from 3 back to 0.
    for (int expect : {2, 3, 0}) {
        HeadlessTapKey(kKeyC);
        EndFrame();
        EXPECT_EQ(colorScheme, expect);
    }
}

TEST_F(EndFrameTest, TheMKeyMutesTheMusicAndTheMuteHoldsForLaterMusic) {
    HeadlessTapKey(kKeyM);
    EndFrame();
    EXPECT_EQ(musicMuted, 1) << "flipped without any music playing";

    musicChannel = StartSound(gameMusic);
    ASSERT_TRUE(musicChannel);
    // A mute set before the music started still applies to the new channel at the next EndFrame.
    EndFrame();
    EXPECT_EQ(musicChannel->Volume(), 0.0f);

    // As with C, two taps between calls count as one flip, taking the mute from 1 to 0 and the
    // channel back to full volume.
    HeadlessTapKey(kKeyM);
    HeadlessTapKey(kKeyM);
    EndFrame();
    EXPECT_EQ(musicMuted, 0);
    EXPECT_EQ(musicChannel->Volume(), 1.0f);
}

}  // namespace
