// Whole runs in the headless backend: how a run ends, the hook, the sound log and the reset.
// Relies on the headless backend and the layer's sound loading.
#include <gtest/gtest.h>

#include "draw_internal.h"
#include "headless_fixture.h"
#include "platform/headless.h"
#include "platform/observe.h"
#include "platform/platform.h"

namespace {

using HeadlessTest = THeadlessFixture<>;

void ExitingGame() {
    OpenDisplay(64, 48, 0, 60, 0);
    ExitProgram();
}
void FailingGame() { FatalError("cannot open data/g.png"); }
void ReturningGame() {}
void PresentingGame() {
    PresentFrame(0);
    ExitProgram();
}
// Presents forever: only a hook can end it.
void EndlessGame() {
    OpenDisplay(64, 48, 0, 60, 0);
    for (;;) PresentFrame(-1);
}

TEST_F(HeadlessTest, RunReturnsTheCodeOfHowTheGameEnded) {
    EXPECT_EQ(HeadlessRun(ExitingGame), 0);
    EXPECT_EQ(HeadlessRun(ReturningGame), 0);
    EXPECT_EQ(HeadlessRun(FailingGame), 1);
    EXPECT_EQ(HeadlessLastError(), "cannot open data/g.png");
}

// The hook is called at named points. Stopping at the third Present ends the run with the code
// given to HeadlessStop, and the count staying at 3 shows that no fourth frame is presented after
// the stop.
TEST_F(HeadlessTest, HookStopsARunAfterTheFrameIsInTheBackBuffer) {
    HeadlessSetHook([](HeadlessPoint point) {
        if (point == HeadlessPoint::Present && HeadlessPresentCount() == 3) HeadlessStop(7);
    });
    EXPECT_EQ(HeadlessRun(EndlessGame), 7);
    EXPECT_EQ(HeadlessPresentCount(), 3);
    // The fixture's default StartMs is 0, so the clock holds only the time the three presents
    // added.
    EXPECT_EQ(HeadlessClock(), 50u);  // three paced frames: 17 + 16 + 17
}

TEST_F(HeadlessTest, ResetForgetsLogsKeysHookCloseClickAndClock) {
    // Each call up to the reset leaves some state that an expectation below checks. This hook
    // stops the endless game at its first point with code 3.
    SetWindowCaption("game");
    HeadlessSetHook([](HeadlessPoint) { HeadlessStop(3); });
    // The RendererName expectation below shows that this choice of renderers does not survive the
    // reset.
    HeadlessSetRenderers(false, false, true);
    HeadlessRun(EndlessGame);
    HeadlessKeyDown(kKeyEscape);
    HeadlessClickClose();
    HidePointer();

    // Given a start time, the reset sets the clock to that value instead of 0.
    HeadlessReset(1234);
    EXPECT_EQ(HeadlessClock(), 1234u);
    EXPECT_TRUE(HeadlessDisplayLog().empty());
    EXPECT_EQ(HeadlessPresentCount(), 0);
    EXPECT_FALSE(HeadlessPointerHidden());
    EXPECT_EQ(KeyPressCount(kKeyEscape), 0);
    EXPECT_FALSE(TerminateRequested());
    EXPECT_EQ(WindowCaption(), "");
    EXPECT_EQ(RendererName(CurrentRenderer()), "D3D9");
    EXPECT_EQ(BackBufferWidth(), 0);
    // If the hook from the start of this test had survived, it would stop this run with 3 instead
    // of letting it return 0.
    EXPECT_EQ(HeadlessRun(PresentingGame), 0) << "the hook should be forgotten";
}

// Global counter that the present observer raises, so the test can see whether the observer was
// called.
int observedPresents = 0;
void CountPresent(uint32_t) { ++observedPresents; }

// What one test leaves in the layer's other modules is gone for the next too.
TEST_F(HeadlessTest, ResetForgetsLoadFaultRecordTypesPresentObserverAndForcedGeneralMapping) {
    // A missing file leaves a non-empty LoadFault, which the reset must clear.
    EXPECT_EQ(LoadFrameStrip("headless_test_no_such_file.png", 1, 1, 0, 1, 0), nullptr);
    ASSERT_NE(LoadFault(), "");
    RegisterRecordType("TLeftOver");
    SetPresentObserver(CountPresent);
    ForceGeneralMapping(true);

    HeadlessReset();
    EXPECT_EQ(LoadFault(), "");
    EXPECT_TRUE(RegisteredRecordTypes().empty());
    EXPECT_FALSE(GeneralMappingForced());
    // Zeroed just before the present, so only a call made by that one PresentFrame could raise it.
    observedPresents = 0;
    PresentFrame(0);
    EXPECT_EQ(observedPresents, 0) << "the observer should be forgotten";
}

TEST_F(HeadlessTest, StartedSoundsAreLoggedByPath) {
    // The log must record this exact path string, as the final comparison uses the same value.
    const std::string path = std::string(ARCADE_OGG_SEEDS_DIR) + "/sine_mono_44100.ogg";
    TSoundPtr sound = LoadSoundClip(path, kSoundLoop);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->loops);
    TChannelPtr channel = StartSound(sound);
    ASSERT_NE(channel, nullptr);
    channel->SetVolume(0.5f);  // no device: every call still works
    EXPECT_FLOAT_EQ(channel->Volume(), 0.5f);
    channel->Stop();
    EXPECT_FALSE(channel->Playing());
    // A null sound starts nothing, and the final check shows it adds nothing to the log.
    EXPECT_EQ(StartSound(nullptr), nullptr);
    EXPECT_EQ(HeadlessSoundLog(), std::vector<std::string>{path});
}

}  // namespace
