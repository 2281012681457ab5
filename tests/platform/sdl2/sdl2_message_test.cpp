// The error box's layout on plain values: a message and a screen size give the lines and the box.
// Relies on sdl2_message.h; no SDL is started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl2_message.h"

namespace {

using Lines = std::vector<std::string>;

// Expected after a blank line when the screen has room for it; at 160 pixels, 20 characters to a
// line, it breaks into "Press a key or close" and "this window.".
const char* const kHint = "Press a key or close this window.";

// One message and screen size, with the lines and the box in pixels that the layout must give for
// them.
struct TLayoutCase {
    // Also the generated test name, so it may hold only letters, digits and underscores.
    const char* name;
    std::string message;
    int screenWidth, screenHeight;
    Lines lines;
    // Matched by every case: 8 pixels per character of the longest line and 16 per line, plus a
    // margin on each side; the first case has 5 lines, so 5 * 16 + 2 * 16 = 112.
    int margin, width, height;
};

// Used by gtest when it prints a parameter, so a failing case shows its name rather than the
// struct's bytes.
void PrintTo(const TLayoutCase& c, std::ostream* out) { *out << c.name; }

class MessageLayoutTest : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(MessageLayoutTest, GivesTheLinesAndTheBox) {
    const TLayoutCase& c = GetParam();
    // Plain values in, plain values out: nothing here opens a window, so the cases run without any
    // display.
    const sdl2::TMessageLayout layout = sdl2::LayOutMessage(c.message, c.screenWidth, c.screenHeight);
    // Compared whole, so the blank line before the hint and the hint's own wrapping count too.
    EXPECT_EQ(layout.lines, c.lines);
    EXPECT_EQ(layout.margin, c.margin);
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.height, c.height);
}

// 320 pixels wide hold 36 characters between margins of 16; 160 hold 20 without margins.
INSTANTIATE_TEST_SUITE_P(
    MessagesAndScreens, MessageLayoutTest,
    ::testing::Values(
        TLayoutCase{"AWordLongerThanALineIsCutWhereTheLineIsFullLosingNothing",
                    "quorple: /home/player/games/quorple-data/g.png: not a PNG image", 320, 240,
                    {"quorple:", "/home/player/games/quorple-data/g.pn", "g: not a PNG image", "",
                     kHint},
                    16, 320, 112},
        TLayoutCase{"ABlankJustPastAFullLineIsWhereItBreaks",
                    "quorple: data/g.png: not a PNG image", 160, 480,
                    {"quorple: data/g.png:", "not a PNG image", "", "Press a key or close",
                     "this window."},
                    0, 160, 80},
        TLayoutCase{"TheMessagesOwnLineBreaksStay", "first\n\nthird", 640, 480,
                    {"first", "", "third", "", kHint}, 16, 33 * 8 + 32, 5 * 16 + 32},
        TLayoutCase{"AShortScreenLeavesOutTheHintThatWouldOverflowIt",
                    "quorple: data/g.png: not a PNG image", 320, 64,
                    {"quorple: data/g.png: not a PNG image"}, 16, 320, 48},
        TLayoutCase{"TheHintStaysWhereTheBoxFitsExactly",
                    "quorple: data/g.png: not a PNG image", 320, 80,
                    {"quorple: data/g.png: not a PNG image", "", kHint}, 16, 320, 80},
        TLayoutCase{"AScreenOfUnknownSizeTakes76CharactersToALine", std::string(80, 'x'), 0, 0,
                    {std::string(76, 'x'), "xxxx", "", kHint}, 16, 76 * 8 + 32, 4 * 16 + 32}),
    [](const ::testing::TestParamInfo<TLayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
