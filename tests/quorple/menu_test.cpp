// The display menu, run through the whole program: its lines, its key combinations and the
// display and renderer they give. Relies on test_support.h.
#include <vector>

#include "test_support.h"

namespace {

// Each test runs the whole program, so the fixture saves the standard sheet first and skips the
// test, rather than failing it, when the built sound files can't be copied.
class MenuTest : public QuorpleTest {
protected:
    void SetUp() override {
        QuorpleTest::SetUp();
        ASSERT_TRUE(StandardSheet().Save());
        if (!CopyBuiltSounds()) GTEST_SKIP() << "the sound files aren't built yet";
    }
};

struct MenuCase {
    const char* name;
    // Entry i holds the keys tapped after present i + 1, and the count of entries sets where the
    // script stops: one pass past the last.
    std::vector<std::vector<int>> keysPerPass;
    // Passed as the first flag of HeadlessSetRenderers; the other two flags are always true here.
    bool direct3D7Exists;
    const char* renderer;  // of the second display
    int depth;
    int32_t displayMode;
};
// Lets gtest print just the case name in its messages instead of the struct's bytes.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuKeysTest : public MenuTest, public ::testing::WithParamInterface<MenuCase> {};

// The keys of pass n are tapped after its present; the pass after the last opens the game's
// display and presents the title.
TEST_P(MenuKeysTest, GiveTheDisplayAndRenderer) {
    const MenuCase& c = GetParam();
    HeadlessSetRenderers(c.direct3D7Exists, true, true);
    KeyScript script;
    // For "FiveTwiceThenFour", 5 is tapped after presents 1 and 2, 4 after present 3, and the
    // script stops at present 4.
    const int passes = static_cast<int>(c.keysPerPass.size());
    for (int pass = 1; pass <= passes; ++pass)
        for (int key : c.keysPerPass[pass - 1]) script.Tap(pass, key);
    script.StopAt(passes + 1);
    ASSERT_EQ(RunQuorple(script), kStoppedByScript);

    const auto& displays = HeadlessDisplayLog();
    // One display for the menu window and one for the game's display, opened once the menu is
    // left.
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[0].renderer, "D3D9") << "the first window has the platform's default";
    EXPECT_EQ(displays[0].depth, 0);
    EXPECT_EQ(displays[1].renderer, c.renderer);
    EXPECT_EQ(displays[1].depth, c.depth);
    EXPECT_EQ(displays[1].width, 640);
    EXPECT_EQ(displays[1].height, 480);
    EXPECT_EQ(displays[1].hertz, 60);
    // Checks the program's displayMode after the run against the mode the case expects.
    EXPECT_EQ(displayMode, c.displayMode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeysTest,
    ::testing::Values(
        MenuCase{"TwoAlone", {{kKey2}}, true, "D3D7", 0, 0},
        MenuCase{"FiveFourTimesThenThree", {{kKey5}, {kKey5}, {kKey5}, {kKey5}, {kKey3}}, true, "D3D7", 32, 0},
        MenuCase{"FiveThreeTimesThenOne", {{kKey5}, {kKey5}, {kKey5}, {kKey1}}, true, "D3D9", 0, 2},
        MenuCase{"FiveTwiceThenFour", {{kKey5}, {kKey5}, {kKey4}}, true, "OpenGL", 32, 1},
        MenuCase{"OneWithThree", {{kKey1, kKey3}}, true, "D3D7", 32, 2},
        MenuCase{"OneWithFour", {{kKey1, kKey4}}, true, "D3D7", 32, 1},
        MenuCase{"TwoWithThree", {{kKey2, kKey3}}, true, "D3D7", 32, 0},
        MenuCase{"TwoWithFiveTakesTheNextSlot", {{kKey2, kKey5}}, true, "D3D9", 0, 0},
        MenuCase{"FiveTwiceInOnePassStepsOnce", {{kKey5, kKey5}, {kKey2}}, true, "D3D9", 0, 0},
        MenuCase{"MissingRendererKeepsTheDefault", {{kKey2}}, false, "D3D9", 0, 0}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTest, EscapeWithTwoEndsTheProgramBeforeTheSecondDisplay) {
    KeyScript script;
    // Escape in the same pass as 2 ends the program with code 0 before StopAt is reached, so only
    // the menu's display was ever opened.
    script.Tap(1, kKey2).Tap(1, kKeyEscape).StopAt(10);
    EXPECT_EQ(RunQuorple(script), 0);
    EXPECT_EQ(HeadlessDisplayLog().size(), 1u);
}

TEST_F(MenuTest, KeypadDigitsEnterAndTheCloseBoxDoNothing) {
    // Counted at present 3, this shows that no key and no close click of pass 1 opened a display;
    // the 2 tapped on pass 3 then opens the second one.
    size_t displaysAtPass3 = 0;
    KeyScript script;
    script.Tap(1, kKeyPad0 + 1)
        .Tap(1, kKeyPad0 + 2)
        .Tap(1, kKeyEnter)
        .Tap(1, kKeyPadEnter)
        .At(1, [] { HeadlessClickClose(); })
        .At(3, [&] { displaysAtPass3 = HeadlessDisplayLog().size(); })
        .Tap(3, kKey2)
        .StopAt(4);
    EXPECT_EQ(RunQuorple(script), kStoppedByScript);
    EXPECT_EQ(displaysAtPass3, 1u);
    EXPECT_EQ(HeadlessDisplayLog().size(), 2u);
}

// The five lines as the menu should show them, drawn on a cleared frame.
std::vector<uint32_t> ExpectedMenu(const std::string& label) {
    ClearFrame();
    DrawString("1) Window (original)", 8, 8);
    DrawString("2) Window  (640x480)", 8, 24);
    DrawString("3) Fullscreen  (4:3)", 8, 40);
    DrawString("4) Fullscreen (16:9)", 8, 56);
    DrawString("5) Graphics: " + label, 8, 72);
    // The frame is copied as a whole 640 by 480 back buffer, the same span that the test reads
    // from the program.
    return std::vector<uint32_t>(BackBufferPixels(), BackBufferPixels() + 640 * 480);
}

TEST_F(MenuTest, TheFifthLineCyclesThroughTheRendererLabels) {
    std::vector<std::vector<uint32_t>> shown;
    KeyScript script;
    for (int pass = 1; pass <= 5; ++pass) {
        script.At(pass, [&] { shown.emplace_back(BackBufferPixels(), BackBufferPixels() + 640 * 480); });
        script.Tap(pass, pass < 5 ? kKey5 : kKey2);
    }
    script.StopAt(6);
    ASSERT_EQ(RunQuorple(script), kStoppedByScript);
    ASSERT_EQ(shown.size(), 5u);
    // Four taps of 5 wrap the label back to D3D7; "D3D9 " keeps its trailing space because frames
    // are compared pixel by pixel.
    const char* labels[] = {"D3D7", "D3D9 ", "OGL2D", "AUTO", "D3D7"};
    for (int pass = 0; pass < 5; ++pass)
        EXPECT_TRUE(shown[pass] == ExpectedMenu(labels[pass])) << "pass " << pass + 1 << ": " << labels[pass];
}

}  // namespace
