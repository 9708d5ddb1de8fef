/*
 * Checks that the wait before the next frame is what remains of 15 ms, or zero once they have
 * passed.
 */
#include "Tarnis/Engine.h"

#include <gtest/gtest.h>

struct DelayCase
{
    std::uint32_t last, now, delay;
};

class FramePacing : public testing::TestWithParam<DelayCase>
{
};

TEST_P(FramePacing, SleepsOnlyTheRestOfFifteenMilliseconds)
{
    EXPECT_EQ(frameDelay(GetParam().last, GetParam().now), GetParam().delay);
}

// In the last case the unsigned difference 2 - 0xFFFFFFFA is 8 ms across the wrap, which leaves 7.
INSTANTIATE_TEST_SUITE_P(Delays, FramePacing,
                         testing::Values(DelayCase{1000, 1005, 10}, DelayCase{1000, 1014, 1},
                                         DelayCase{1000, 1015, 0}, DelayCase{1000, 1300, 0},
                                         DelayCase{0, 3, 12},
                                         DelayCase{0xFFFFFFFAu, 2, 7})); // the clock wrapping around
