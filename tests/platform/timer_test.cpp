// The millisecond clock, tickers and the pace of PresentFrame on the headless virtual clock.
// Relies on the headless backend; the start near the top of 32 bits makes every test cross a wrap.
#include <gtest/gtest.h>

#include "pacer.h"
#include "platform/display.h"
#include "headless_fixture.h"
#include "platform/headless.h"
#include "platform/system.h"

namespace {

constexpr uint32_t kNearWrap = 0xFFFFFF00u;

using TimerTest = THeadlessFixture<kNearWrap>;

TEST_F(TimerTest, ClockWrapsAndDifferencesStaySigned) {
    int32_t before = MillisecondClock();
    HeadlessAdvanceClock(0x200);
    int32_t after = MillisecondClock();
    EXPECT_EQ(static_cast<uint32_t>(after), 0x100u);
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(after) - static_cast<uint32_t>(before)),
              0x200);
}

TEST_F(TimerTest, TickerPeriodIsTruncatedAndBadRatesGiveNone) {
    EXPECT_EQ(CreateTicker(60.0f)->PeriodMs(), 16);
    EXPECT_EQ(CreateTicker(30.0f)->PeriodMs(), 33);
    EXPECT_EQ(CreateTicker(1.0f)->PeriodMs(), 1000);
    for (float hertz : {0.0f, -60.0f, 5000.0f})
        EXPECT_EQ(CreateTicker(hertz), nullptr) << hertz;
}

TEST_F(TimerTest, TickerReportsMissedTicksOnceAndDoesNotCatchUp) {
    TTimerPtr ticker = CreateTicker(60.0f);
    uint32_t start = HeadlessClock();
    EXPECT_EQ(ticker->Wait(), 1);
    EXPECT_EQ(HeadlessClock() - start, 16u);
    HeadlessAdvanceClock(5 * 16);  // a slow pass
    EXPECT_EQ(ticker->Wait(), 5);
    EXPECT_EQ(HeadlessClock() - start, 6 * 16u);  // returned at once
    EXPECT_EQ(ticker->Wait(), 1);
    EXPECT_EQ(HeadlessClock() - start, 7 * 16u);  // a whole period
}

TEST_F(TimerTest, TickerWaitCallsTheHookBeforeTheClockMoves) {
    TTimerPtr ticker = CreateTicker(60.0f);
    std::vector<uint32_t> seen;
    HeadlessSetHook([&](HeadlessPoint point) {
        if (point == HeadlessPoint::TickerWait) seen.push_back(HeadlessClock());
    });
    ticker->Wait();
    ticker->Wait();
    EXPECT_EQ(seen, (std::vector<uint32_t>{kNearWrap, kNearWrap + 16}));
}

// A second's worth of paced presents takes one second, neither less nor more, at the rate that
// OpenDisplay was given; each step is the period rounded down or up.
TEST_F(TimerTest, PacedPresentsTakeOneSecondPerSecondOfFramesAtTheDisplaysRate) {
    for (int hertz : {60, 50, 75}) {
        ASSERT_TRUE(OpenDisplay(64, 48, 0, hertz, 0));
        const int presentsBefore = HeadlessPresentCount();
        const uint32_t shortStep = 1000 / hertz;
        const uint32_t longStep = (1000 + hertz - 1) / hertz;
        uint32_t start = HeadlessClock();
        uint32_t last = start;
        for (int frame = 0; frame < hertz; ++frame) {
            PresentFrame(-1);
            uint32_t step = HeadlessClock() - last;
            EXPECT_TRUE(step == shortStep || step == longStep) << hertz << " Hz, frame " << frame << ": " << step;
            last = HeadlessClock();
        }
        EXPECT_EQ(HeadlessClock() - start, 1000u) << hertz << " Hz";
        PresentFrame(0);
        EXPECT_EQ(HeadlessClock() - start, 1000u) << hertz << " Hz: an unpaced present waits for nothing";
        EXPECT_EQ(HeadlessPresentCount() - presentsBefore, hertz + 1);
    }
}

TEST_F(TimerTest, PacedPresentMoreThanAPeriodLateRestartsFromNow) {
    ASSERT_TRUE(OpenDisplay(64, 48, 0, 60, 0));
    PresentFrame(-1);
    HeadlessAdvanceClock(100);  // six periods behind
    uint32_t late = HeadlessClock();
    PresentFrame(-1);
    EXPECT_EQ(HeadlessClock(), late);  // shown at once, no rush of frames after it
    PresentFrame(-1);
    EXPECT_EQ(HeadlessClock() - late, 17u);
}

TEST(PacerTest, FiftyHertzGivesExactTwentyMillisecondSteps) {
    TPacer pacer;
    pacer.Start(kNearWrap, 50);
    uint32_t now = kNearWrap;
    for (int frame = 0; frame < 100; ++frame) {
        uint32_t wait = pacer.NextWait(now);
        EXPECT_EQ(wait, 20u) << frame;
        now += wait;
    }
}

}  // namespace
