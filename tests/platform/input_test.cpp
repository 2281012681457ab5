// Key state through the headless backend: press counting, held keys, clearing, waiting for a key
// and the close box. Relies on the headless backend's scripted events.
#include <gtest/gtest.h>

#include "input_state.h"
#include "headless_fixture.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/system.h"

namespace {

using InputTest = THeadlessFixture<>;

TEST_F(InputTest, CountsDownTransitionsOnlyAndRestartsAfterReading) {
    HeadlessKeyDown(kKeyUp);
    HeadlessKeyUp(kKeyUp);
    HeadlessKeyDown(kKeyUp);
    InputKeyDown(kKeyUp, true);  // auto-repeat, as a backend reports it
    InputKeyDown(kKeyUp, true);
    EXPECT_EQ(KeyPressCount(kKeyUp), 2);
    EXPECT_EQ(KeyPressCount(kKeyUp), 0);
    EXPECT_EQ(KeyPressCount(kKeyDown), 0);
}

TEST_F(InputTest, HeldFollowsDownAndUp) {
    HeadlessKeyDown(kKeyLeft);
    EXPECT_NE(KeyHeld(kKeyLeft), 0);
    EXPECT_EQ(KeyHeld(kKeyRight), 0);
    HeadlessKeyUp(kKeyLeft);
    EXPECT_EQ(KeyHeld(kKeyLeft), 0);
}

TEST_F(InputTest, CodesOutsideTheTableAreIgnored) {
    for (int code : {-1, kKeyCount, 100000}) {
        HeadlessKeyDown(code);
        EXPECT_EQ(KeyPressCount(code), 0) << code;
        EXPECT_EQ(KeyHeld(code), 0) << code;
    }
}

TEST_F(InputTest, KeyHeldThroughClearingReadsReleasedUntilPressedAgain) {
    HeadlessKeyDown(kKeyEnter);
    HeadlessKeyDown(kKeyEscape);
    ClearKeyStates();  // handles the queued presses first, then forgets them
    EXPECT_EQ(KeyPressCount(kKeyEnter), 0);
    EXPECT_EQ(KeyHeld(kKeyEnter), 0);
    InputKeyDown(kKeyEnter, true);  // still held: only repeats arrive
    EXPECT_EQ(KeyHeld(kKeyEnter), 0);
    EXPECT_EQ(KeyPressCount(kKeyEnter), 0);
    HeadlessKeyUp(kKeyEnter);
    HeadlessKeyDown(kKeyEnter);
    EXPECT_EQ(KeyPressCount(kKeyEnter), 1);
    EXPECT_NE(KeyHeld(kKeyEnter), 0);
}

TEST_F(InputTest, TerminateRequestedIsTrueOnceAfterTheCloseBox) {
    EXPECT_FALSE(TerminateRequested());
    HeadlessClickClose();
    EXPECT_TRUE(TerminateRequested());
    EXPECT_FALSE(TerminateRequested());
}

TEST_F(InputTest, WaitAnyKeyConsumesItsPressAndLeavesTheCloseClickPending) {
    HeadlessKeyDown(kKeySpace);  // before the wait: cleared, so it doesn't end the wait
    int polls = 0;
    HeadlessSetHook([&](HeadlessPoint point) {
        if (point != HeadlessPoint::WaitAnyKey) return;
        if (++polls == 3) HeadlessClickClose();
        if (polls == 5) {
            HeadlessKeyDown(kKeyM);
            HeadlessKeyDown(kKeyC);
        }
    });
    uint32_t start = HeadlessClock();
    EXPECT_EQ(WaitAnyKey(), kKeyM);
    EXPECT_EQ(polls, 5);
    EXPECT_EQ(HeadlessClock() - start, 5u);  // 1 ms per poll
    EXPECT_EQ(KeyPressCount(kKeyM), 0);      // consumed
    EXPECT_EQ(KeyPressCount(kKeyC), 1);      // a later press in the same batch stays
    EXPECT_EQ(KeyPressCount(kKeySpace), 0);
    EXPECT_TRUE(TerminateRequested());
}

void WaitForeverGame() { WaitAnyKey(); }

TEST_F(InputTest, WaitAnyKeyWithoutKeysEndsTheRunWithAnError) {
    EXPECT_EQ(HeadlessRun(WaitForeverGame), 1);
    EXPECT_NE(HeadlessLastError().find("WaitAnyKey"), std::string::npos);
    EXPECT_GE(HeadlessClock(), 10u * 60 * 1000);
}

}  // namespace
