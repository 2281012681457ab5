// Renderer choice, the caption and opening a display on the headless backend.
// Relies on the headless backend's logs and the layer's back buffer.
#include <gtest/gtest.h>

#include "framebuffer.h"
#include "platform/display.h"
#include "headless_fixture.h"
#include "platform/headless.h"
#include "platform/input.h"

namespace {

using DisplayTest = THeadlessFixture<>;

// Each case sets which renderers the backend reports. The expected name is D3D9 when it exists,
// else D3D7, else OpenGL, else software. For example, {true, false, true} gives D3D7, because D3D9
// is absent and D3D7 outranks OpenGL.
TEST_F(DisplayTest, DefaultRendererIsTheLastThatExistsOfOpenGLThenD3D7ThenD3D9) {
    struct Case {
        bool d3d7, d3d9, opengl;
        const char* expected;
    };
    const Case cases[] = {
        {true, true, true, "D3D9"},     {false, true, false, "D3D9"},
        {true, false, true, "D3D7"},    {false, false, true, "OpenGL"},
        {false, false, false, "software"},
    };
    for (const Case& c : cases) {
        HeadlessSetRenderers(c.d3d7, c.d3d9, c.opengl);
        EXPECT_EQ(RendererName(CurrentRenderer()), c.expected);
        // A renderer the backend doesn't report has a null accessor, so these three checks tie
        // each accessor to its case flag.
        EXPECT_EQ(Direct3D7Renderer() != nullptr, c.d3d7);
        EXPECT_EQ(Direct3D9Renderer() != nullptr, c.d3d9);
        EXPECT_EQ(OpenGLRenderer() != nullptr, c.opengl);
    }
}

TEST_F(DisplayTest, SelectingNoneKeepsTheCurrentRenderer) {
    HeadlessSetRenderers(false, true, true);
    SelectRenderer(OpenGLRenderer(), kDisplayBackBuffer);
    // Direct3D7Renderer() is null here, and selecting null leaves OpenGL current; the open below
    // must then log OpenGL rather than the default D3D9.
    SelectRenderer(Direct3D7Renderer(), kDisplayBackBuffer);  // none on this machine
    EXPECT_EQ(CurrentRenderer(), OpenGLRenderer());
    ASSERT_TRUE(OpenDisplay(640, 480, 0, 60, 0));
    EXPECT_EQ(HeadlessDisplayLog().back().renderer, "OpenGL");
}

// Nothing here sets renderers, so the fixture's own choice is what gets logged as D3D9.
TEST_F(DisplayTest, OpenDisplayLogsTheCaptionRendererAndDefaultFlags) {
    SetWindowCaption("first");
    ASSERT_TRUE(OpenDisplay(640, 480, 0, 60, 0));
    SetWindowCaption("second");
    // Depth 32 is logged as given, while the flags argument of 0 is logged as kDisplayBackBuffer.
    ASSERT_TRUE(OpenDisplay(640, 480, 32, 60, 0));
    ASSERT_EQ(HeadlessDisplayLog().size(), 2u);
    const HeadlessDisplayOpen& open = HeadlessDisplayLog()[1];
    EXPECT_EQ(open.width, 640);
    EXPECT_EQ(open.height, 480);
    EXPECT_EQ(open.depth, 32);
    EXPECT_EQ(open.hertz, 60);
    EXPECT_EQ(open.flags, kDisplayBackBuffer);
    EXPECT_EQ(open.renderer, "D3D9");
    EXPECT_EQ(open.caption, "second");
    // Each open records the caption current at that moment, so a later SetWindowCaption leaves the
    // first entry as it was.
    EXPECT_EQ(HeadlessDisplayLog()[0].caption, "first");
    EXPECT_EQ(DisplayWidth(), 640);
    EXPECT_EQ(DisplayHeight(), 480);
}

// A press the layer has read and one still queued both came to the old display: the new one
// forgets them alike.
TEST_F(DisplayTest, OpenDisplayForgetsKeysAndResetsBufferAndDrawingState) {
    ASSERT_TRUE(OpenDisplay(64, 48, 0, 60, 0));
    SetDrawColor(10, 20, 30);
    SetDrawScale(5, 5);
    FillRect(0, 0, 4, 4);
    HeadlessKeyDown(kKeyEscape);
    // Escape has been read by the layer, while Enter stays queued; the reopen must clear both
    // kinds of press.
    ASSERT_EQ(KeyHeld(kKeyEscape), 1);
    HeadlessKeyDown(kKeyEnter);
    ASSERT_TRUE(OpenDisplay(80, 60, 0, 60, 0));
    for (int key : {kKeyEscape, kKeyEnter}) {
        EXPECT_EQ(KeyPressCount(key), 0) << key;
        EXPECT_EQ(KeyHeld(key), 0) << key;
    }
    ASSERT_EQ(BackBufferWidth(), 80);
    ASSERT_EQ(BackBufferHeight(), 60);
    // Every pixel of the new 80x60 buffer is opaque black; nothing of the old 64x48 drawing
    // survives.
    for (int i = 0; i < 80 * 60; ++i) ASSERT_EQ(BackBufferPixels()[i], 0xFF000000u) << i;
    const DrawState& draw = TheDrawState();
    // The colour set to (10, 20, 30) returns to a red of 255, and the scale of 5 returns to 1.
    EXPECT_EQ(draw.r, 255);
    EXPECT_EQ(draw.scaleX, 1.0f);
}

// The game may draw on, or try again: nothing of the open display is lost to a failed attempt,
// which leaves the old display open, presenting at its own pace.
TEST_F(DisplayTest, AFailedOpenLeavesTheOldDisplaySizesBufferDrawingStateAndKeysAsTheyWere) {
    const struct {
        const char* what;
        bool backendFails;
        int width, height;
    } failures[] = {{"no display", true, 80, 60}, {"impossible size", false, 0, 60}};
    for (const auto& failure : failures) {
        // Each case starts from a fresh backend, so the failure switch and the display log of the
        // previous case carry nothing over.
        HeadlessReset();
        ASSERT_TRUE(OpenDisplay(64, 48, 0, 60, 0));
        SetDrawColor(10, 20, 30);
        FillRect(0, 0, 1, 1);
        HeadlessKeyDown(kKeyEnter);  // still queued as the open fails
        HeadlessFailDisplayOpens(failure.backendFails);
        EXPECT_FALSE(OpenDisplay(failure.width, failure.height, 0, 30, 0)) << failure.what;
        EXPECT_EQ(DisplayWidth(), 64) << failure.what;
        EXPECT_EQ(DisplayHeight(), 48) << failure.what;
        EXPECT_EQ(BackBufferWidth(), 64) << failure.what;
        EXPECT_EQ(BackBufferHeight(), 48) << failure.what;
        // The colour (10, 20, 30) is 0x0A, 0x14, 0x1E with opaque alpha, so pixel 0 still holds
        // the earlier FillRect.
        EXPECT_EQ(BackBufferPixels()[0], 0xFF0A141Eu) << failure.what;
        EXPECT_EQ(TheDrawState().r, 10) << failure.what;
        EXPECT_EQ(KeyHeld(kKeyEnter), 1) << failure.what;
        EXPECT_EQ(KeyPressCount(kKeyEnter), 1) << failure.what;
        EXPECT_EQ(HeadlessDisplayLog().size(), 1u) << failure.what;
        const uint32_t before = HeadlessClock();
        PresentFrame(-1);
        EXPECT_EQ(HeadlessPresentCount(), 1) << failure.what;
        // One frame at 60 Hz is about 16.7 ms, counted as 17; the failed 30 Hz request would have
        // given about 33.
        EXPECT_EQ(HeadlessClock() - before, 17u) << failure.what << ": paced at 60 Hz, not 30";
    }
}

TEST_F(DisplayTest, ImpossibleSizesOpenNothing) {
    // A zero width, a negative height and a width of 100000 all fail; none of them reaches the
    // log, and the display width stays 0.
    for (auto size : {std::pair{0, 480}, std::pair{640, -1}, std::pair{100000, 10}})
        EXPECT_FALSE(OpenDisplay(size.first, size.second, 0, 60, 0));
    EXPECT_TRUE(HeadlessDisplayLog().empty());
    EXPECT_EQ(DisplayWidth(), 0);
}

TEST_F(DisplayTest, HidePointerIsLogged) {
    EXPECT_FALSE(HeadlessPointerHidden());
    HidePointer();
    EXPECT_TRUE(HeadlessPointerHidden());
}

}  // namespace
