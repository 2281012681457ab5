// The tick thread's wake-up arithmetic: each wait keeps the ticks on the period's grid, also
// across the clock's wrap, and is never 0, on which SDL would drop the timer for good.
#include <gtest/gtest.h>

#include <cstdint>

#include "sdl2_ticker.h"

namespace {

struct TTickCase {
    const char* what;
    uint32_t periodMs;
    uint32_t slot;  // the slot the callback was meant for
    uint32_t now;
    uint32_t waitMs;
    uint32_t nextTick;
    bool ticked;
};

constexpr uint32_t kSlot = 1000;
constexpr uint32_t kBeforeWrap = 0xFFFFFFF8u;  // 8 ms before the clock wraps to 0

const TTickCase kTickCases[] = {
    {"on time", 16, kSlot, kSlot, 16, kSlot + 16, true},
    {"5 ms late", 16, kSlot, kSlot + 5, 11, kSlot + 16, true},
    {"15 ms late", 16, kSlot, kSlot + 15, 1, kSlot + 16, true},
    {"one period late", 16, kSlot, kSlot + 16, 16, kSlot + 32, true},
    {"17 ms late", 16, kSlot, kSlot + 17, 15, kSlot + 32, true},
    {"40 ms late", 16, kSlot, kSlot + 40, 8, kSlot + 48, true},
    {"3 ms early", 16, kSlot, kSlot - 3, 3, kSlot, false},
    {"two periods late, 33 ms", 33, kSlot, kSlot + 66, 33, kSlot + 99, true},
    {"1 ms period, late", 1, kSlot, kSlot + 7, 1, kSlot + 8, true},
    {"5 ms late, before the wrap", 16, kBeforeWrap, kBeforeWrap + 5, 11, 8, true},
    {"late across the wrap", 16, kBeforeWrap, 16, 8, 24, true},
    {"one period late onto the wrap", 8, kBeforeWrap, 0, 8, 8, true},
    {"early across the wrap", 16, 4, 0xFFFFFFFEu, 6, 4, false},
};

TEST(Sdl2TickerTest, NextWaitKeepsThePeriodsGridAndIsNeverZero) {
    for (const TTickCase& c : kTickCases) {
        SCOPED_TRACE(c.what);
        const sdl2::TTickStep step = sdl2::NextTickStep(c.now, c.slot, c.periodMs);
        EXPECT_EQ(step.waitMs, c.waitMs);
        EXPECT_EQ(step.nextTick, c.nextTick);
        EXPECT_EQ(step.ticked, c.ticked);
        EXPECT_NE(step.waitMs, 0u);
    }
}

}  // namespace
