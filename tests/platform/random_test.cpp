// The random generator: fixed start, seeding, bounds and the spread of its draws.
// Relies on system.h and the internal reset the headless backend calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/system.h"
#include "random_state.h"

namespace {
std::vector<int32_t> Draws(int count) {
    std::vector<int32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(RandomInt(INT32_MIN, INT32_MAX));
    return values;
}

TEST(RandomTest, OneSeedGivesOneSequenceAndTheResetGivesTheStart) {
    SeedRandom(12345);
    const std::vector<int32_t> first = Draws(50);
    SeedRandom(12345);
    EXPECT_EQ(Draws(50), first);
    SeedRandom(12346);
    EXPECT_NE(Draws(50), first);
    ResetRandom();
    const std::vector<int32_t> start = Draws(50);
    SeedRandom(-7);
    ResetRandom();
    EXPECT_EQ(Draws(50), start);
}

TEST(RandomTest, IntegersReachBothBoundsInEitherOrder) {
    ResetRandom();
    bool seen[2][4] = {};
    for (int i = 0; i < 1000; ++i) {
        const int32_t forward = RandomInt(-1, 2), backward = RandomInt(2, -1);
        ASSERT_TRUE(forward >= -1 && forward <= 2 && backward >= -1 && backward <= 2);
        seen[0][forward + 1] = seen[1][backward + 1] = true;
    }
    for (const auto& order : seen)
        for (bool value : order) EXPECT_TRUE(value);
    EXPECT_EQ(RandomInt(5, 5), 5);
    EXPECT_EQ(RandomInt(INT32_MAX, INT32_MAX), INT32_MAX);
}

// Over the full int range a biased or truncated draw shows at once in the halves and the lowest bit.
TEST(RandomTest, FullRangeIntegersAreSpreadEvenly) {
    ResetRandom();
    int negative = 0, odd = 0;
    const int count = 40000;
    for (int i = 0; i < count; ++i) {
        const int32_t value = RandomInt(INT32_MIN, INT32_MAX);
        negative += value < 0;
        odd += value & 1;
    }
    EXPECT_NEAR(negative, count / 2, 600);
    EXPECT_NEAR(odd, count / 2, 600);
}

TEST(RandomTest, SmallRangesAreUniform) {
    ResetRandom();
    int counts[10] = {};
    const int count = 100000;
    for (int i = 0; i < count; ++i) ++counts[RandomInt(0, 9)];
    for (int c : counts) EXPECT_NEAR(c, count / 10, 500);
}

TEST(RandomTest, RealsStayInTheHalfOpenRange) {
    ResetRandom();
    const double one = 1.0, justAbove = std::nextafter(1.0, 2.0);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(RandomRange(justAbove, one), one);  // the top is never reached, whatever the order
        const double value = RandomRange(5.0, -3.0);
        ASSERT_TRUE(value >= -3.0 && value < 5.0) << value;
        const double huge = RandomRange(-1e308, 1e308);
        ASSERT_TRUE(huge >= -1e308 && huge < 1e308) << huge;
    }
    EXPECT_EQ(RandomRange(2.5, 2.5), 2.5);
}
}  // namespace
