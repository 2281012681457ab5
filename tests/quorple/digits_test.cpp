// DrawNumber and the heads-up numbers of the play and title passes, read back from the back buffer:
// through StandardSheet's glyphs, and by shape on the built sheet. Relies on test_support.h.
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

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

void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.value << " as " << c.shows; }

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
                                           NumberCase{1000, 15, 3, "000"}),
                         [](const ::testing::TestParamInfo<NumberCase>& info) {
                             return std::to_string(info.param.value) + "_as_" + info.param.shows;
                         });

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

// The shipped sheet's digits, read back by their shapes from play frames of every playable stage
// and from the title, in the sheet's own colours and under each colour scheme.
namespace {

// The ten glyphs as a reader knows them: 3 × 5 pixels, each at (1, 1) of its 5 × 7 cell.
constexpr int kGlyphLeft = 1;
constexpr int kGlyphTop = 1;
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
const char* const kGlyphShapes[10][kGlyphHeight] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", ".##", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"}};

bool InGlyph(int digit, int x, int y) {
    return x >= 0 && y >= 0 && x < kGlyphWidth && y < kGlyphHeight && kGlyphShapes[digit][y][x] == '#';
}

bool InPlayArea(int x, int y) { return x >= 0 && y >= 0 && x < 64 && y < 48; }

// Whether the glyph of this digit stands out of the play area at (left, top): its pixels share
// one colour that none of the pixels touching them (diagonals included) has.
bool GlyphStandsOut(int digit, int left, int top) {
    const int firstColumn = kGlyphShapes[digit][0][0] == '#' ? 0 : 1;  // each top row has one
    const uint32_t ink = PixelAt(left + firstColumn, top);
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x) {
            if (!InGlyph(digit, x, y)) continue;
            if (PixelAt(left + x, top + y) != ink) return false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (InGlyph(digit, nx, ny) || !InPlayArea(left + nx, top + ny)) continue;
                    if (PixelAt(left + nx, top + ny) == ink) return false;
                }
        }
    return true;
}

// The digit whose cell has its top-left corner at (x, y): '?' where no glyph stands out, '*' where
// several do.
char ReadGlyph(int x, int y) {
    char read = '?';
    for (int digit = 0; digit < 10; ++digit) {
        if (!GlyphStandsOut(digit, x + kGlyphLeft, y + kGlyphTop)) continue;
        read = read == '?' ? static_cast<char>('0' + digit) : '*';
    }
    return read;
}

// The count digits that DrawNumber placed with the rightmost cell at (x, y), read by shape.
std::string ReadNumberByShape(int x, int y, int count) {
    std::string digits(count, '?');
    for (int i = 0; i < count; ++i) digits[count - 1 - i] = ReadGlyph(x - 4 * i, y);
    return digits;
}

// What DrawNumber shows of a non-negative value: its lowest count digits, leading zeros drawn.
std::string Shown(int32_t value, int count) {
    std::string digits(count, '0');
    for (int i = count - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
    return digits;
}

// Where a frame is drawn: a stage value (2 to 6 the regular stages, 7 the bonus; 0 and 8 the
// title before the first game and after one, under their two skies) and a scheme (0 the sheet's
// own colours).
struct TDigitsCase {
    int32_t stage;
    int32_t scheme;
};

std::string StageName(int32_t stageValue) {
    if (stageValue == 0) return "TitleBeforeAGame";
    if (stageValue == 8) return "TitleAfterAGame";
    if (stageValue == 7) return "Bonus";
    return "Stage0" + std::to_string(stageValue - 1);
}

std::string CaseName(const TDigitsCase& c) {
    return StageName(c.stage) + (c.scheme == 0 ? "SheetColours" : "Scheme" + std::to_string(c.scheme));
}

void PrintTo(const TDigitsCase& c, std::ostream* out) { *out << CaseName(c); }

std::vector<TDigitsCase> EverySchemeOn(std::initializer_list<int32_t> stageValues) {
    std::vector<TDigitsCase> cases;
    for (int32_t stageValue : stageValues)
        for (int32_t scheme = 0; scheme <= 3; ++scheme) cases.push_back({stageValue, scheme});
    return cases;
}

class ShippedDigitsTest : public QuorpleTest, public ::testing::WithParamInterface<TDigitsCase> {
protected:
    void SetUp() override {
        QuorpleTest::SetUp();
        CopyBuiltSheet();
        SetUpGameObjects();
        stage = GetParam().stage;
    }

    // The picture as the player sees it: recoloured by the game's own routine under a scheme.
    void Recolor() {
        colorScheme = GetParam().scheme;
        if (colorScheme > 0) RecolorFrame();
    }
};

// One moment of a stage: where the hero stands and what the counters hold. Between them the
// counters show every digit in the count and score set and in the seconds set.
struct TMoment {
    int32_t heroX, heroY;
    int32_t collected, seconds, score;
};
const TMoment kMoments[] = {{16, 360, 7, 147, 12345},
                            {250, 180, 28, 258, 67890},
                            {470, 10, 36, 36, 40213},
                            {120, 60, 41, 209, 98765}};

using ShippedPlayDigitsTest = ShippedDigitsTest;

TEST_P(ShippedPlayDigitsTest, EveryHeadsUpDigitReadsBackByItsShape) {
    DecodeStageMap(stage - 1);  // the stage played at value v is decoded on entering v - 1
    playing = 1;
    for (const TMoment& moment : kMoments) {
        SCOPED_TRACE("hero at " + std::to_string(moment.heroX) + ", " + std::to_string(moment.heroY));
        heroX = moment.heroX;
        heroY = moment.heroY;
        collected = moment.collected;
        timeLeft = moment.seconds * 60 + 30;
        score = moment.score;
        PlayPass();
        Recolor();
        // The values as drawn: the pass may have collected a pickup before it drew them.
        EXPECT_EQ(ReadNumberByShape(58, 1, 3), Shown(collected, 3)) << "pickups collected";
        EXPECT_EQ(ReadNumberByShape(31, 1, 2), Shown(stage - 1, 2)) << "stage number";
        EXPECT_EQ(ReadNumberByShape(9, 1, 3), Shown(timeLeft / 60, 3)) << "seconds left";
        EXPECT_EQ(ReadNumberByShape(58, 7, 5), Shown(score, 5)) << "score";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedPlayDigitsTest,
                         ::testing::ValuesIn(EverySchemeOn({2, 3, 4, 5, 6, 7})),
                         [](const auto& info) { return CaseName(info.param); });

using ShippedTitleDigitsTest = ShippedDigitsTest;

// The decorations bob and the prompt blinks (it shows while bit 4 of the counter is set).
TEST_P(ShippedTitleDigitsTest, TheBestScoreReadsBackByItsShape) {
    for (int32_t counter : {3, 20, 47, 50}) {
        SCOPED_TRACE("animCounter " + std::to_string(counter));
        animCounter = counter;
        hiscore = counter % 2 == 0 ? 12345 : 67890;
        TitlePass();
        Recolor();
        EXPECT_EQ(ReadNumberByShape(58, 1, 5), Shown(hiscore, 5));
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedTitleDigitsTest, ::testing::ValuesIn(EverySchemeOn({0, 8})),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
