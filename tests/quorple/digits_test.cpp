// DrawNumber and the heads-up numbers of the play and title passes, read back from the back
// buffer through StandardSheet's glyphs. Relies on test_support.h.
#include "test_support.h"

namespace {

class DigitsTest : public QuorpleTest {
protected:
    void SetUp() override {
        QuorpleTest::SetUp();
        ASSERT_TRUE(StandardSheet().Save());
        SetUpGameObjects();
    }
};

struct NumberCase {
    int32_t value, firstFrame, count;
    const char* shows;
};

class DrawNumberTest : public DigitsTest, public ::testing::WithParamInterface<NumberCase> {};

// Leading zeros are drawn and only the lowest count digits show, from the glyph set asked for.
TEST_P(DrawNumberTest, DrawsTheLowestDigitsRightToLeft) {
    const NumberCase& c = GetParam();
    DrawNumber(c.value, 40, 20, c.firstFrame, c.count);
    EXPECT_EQ(ReadDrawnNumber(40, 20, c.firstFrame, c.count), c.shows);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawNumberTest,
                         ::testing::Values(NumberCase{299, 15, 3, "299"},
                                           NumberCase{7, 5, 3, "007"},
                                           NumberCase{123456, 5, 5, "23456"},
                                           NumberCase{1, 25, 2, "01"},
                                           NumberCase{1000, 15, 3, "000"}));

TEST_F(DigitsTest, ACountOfZeroDrawsNothing) {
    DrawNumber(5, 40, 20, 5, 0);
    DrawNumber(5, 40, 20, 5, -1);
    EXPECT_EQ(PixelAt(42, 23), kBlack);
}

TEST_F(DigitsTest, GlyphsStandFourPixelsApartAndTheLeftOneOverlapsByAColumn) {
    DrawNumber(12, 40, 20, 5, 2);
    EXPECT_EQ(PixelAt(44, 20), GlyphColor(7));
    EXPECT_EQ(PixelAt(40, 20), GlyphColor(6)) << "the left glyph is drawn last";
    EXPECT_EQ(PixelAt(36, 26), GlyphColor(6));
    EXPECT_EQ(PixelAt(35, 26), kBlack);
    EXPECT_EQ(PixelAt(45, 20), kBlack);
}

TEST_F(DigitsTest, APlayPassShowsCountTimeStageAndScore) {
    playing = 1;
    stage = 2;
    collected = 7;
    timeLeft = 18000;  // a stage's first pass counts it down to 17999
    score = 123456;
    PlayPass();
    EXPECT_EQ(ReadDrawnNumber(58, 1, 5, 3), "007");
    EXPECT_EQ(ReadDrawnNumber(31, 1, 25, 2), "01");
    EXPECT_EQ(ReadDrawnNumber(9, 1, 15, 3), "299");
    EXPECT_EQ(ReadDrawnNumber(58, 7, 5, 5), "23456");
}

TEST_F(DigitsTest, TheLastSecondShowsZeros) {
    playing = 1;
    stage = 3;
    timeLeft = 60;
    PlayPass();
    EXPECT_EQ(ReadDrawnNumber(9, 1, 15, 3), "000");
}

TEST_F(DigitsTest, TheTitleShowsTheBestScore) {
    hiscore = 61234;
    TitlePass();
    EXPECT_EQ(ReadDrawnNumber(58, 1, 5, 5), "61234");
}

}  // namespace
