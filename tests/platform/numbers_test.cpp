// Math helpers and Substring.
// Relies on system.h only.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/system.h"

namespace {
// Positions count from 1, and the part covers position through position plus length minus one, cut
// to the text. The label text is 21 characters long, so position 21 gives "O" and position 22
// gives nothing. Position 0 with length 5 covers 0 to 4, of which 1 to 4 exist, giving "D3D7".
// Position -3 covers -3 to 1, giving "D".
TEST(SubstringTest, CutsFromOneBasedPositionsAndStopsAtTheEnds) {
    const std::string labels = "D3D7 D3D9  OGL2D AUTO";
    const struct { std::string text; int position, length; std::string expected; } cases[] = {
        {labels, 0, 5, "D3D7"},     // a start before the text shortens the part
        {labels, 6, 5, "D3D9 "},
        {labels, 12, 5, "OGL2D"},
        {labels, 18, 5, "AUTO"},    // runs past the end and stops there
        {labels, 21, 5, "O"},
        {labels, 22, 5, ""},
        {labels, 1000, 5, ""},
        {labels, -3, 5, "D"},
        {labels, -4, 5, ""},
        {labels, 1, 0, ""},
        {labels, 1, -2, ""},
        {labels, INT_MIN, INT_MAX, ""},
        {labels, 2, INT_MAX, labels.substr(1)},
        {"", 1, 5, ""},
    };
    // Each case reports its position and length on failure, so one bad cut is named among the
    // others.
    for (const auto& c : cases)
        EXPECT_EQ(Substring(c.text, c.position, c.length), c.expected) << c.position << ", " << c.length;
}

TEST(NumbersTest, PowersOfWholeNumbersSquareExactly) {
    // Every square up to 3000 squared is far below 2^53, so doubles hold it exactly and the check
    // can demand exact equality rather than nearness.
    for (int n = -3000; n <= 3000; ++n) ASSERT_EQ(RealPower(n, 2.0), static_cast<double>(n) * n) << n;
    EXPECT_DOUBLE_EQ(RealPower(2.0, 0.5), 1.4142135623730951);
    EXPECT_EQ(RealPower(3.0, 3.0), 27.0);
}

TEST(NumbersTest, SineIsInDegrees) {
    EXPECT_DOUBLE_EQ(SinDeg(90), 1.0);
    EXPECT_NEAR(SinDeg(30), 0.5, 1e-15);
    // -270 degrees lands on the same angle as 90, so the argument is not first clamped to 0
    // through 360.
    EXPECT_NEAR(SinDeg(-270), 1.0, 1e-15);
}

TEST(NumbersTest, IntegerHelpers) {
    EXPECT_EQ(IntMin(-2, 3), -2);
    EXPECT_EQ(IntMax(-2, 3), 3);
    EXPECT_EQ(IntAbs(-7), 7);
    EXPECT_EQ(IntAbs(INT_MIN), INT_MAX);  // saturates rather than overflowing
    // The extremes come last: IntSign must give -1 for INT_MIN without negating it.
    const struct { int value, sign; } signs[] = {{-100, -1}, {0, 0}, {5, 1}, {INT_MIN, -1}, {INT_MAX, 1}};
    for (const auto& s : signs) EXPECT_EQ(IntSign(s.value), s.sign) << s.value;
}
}  // namespace
