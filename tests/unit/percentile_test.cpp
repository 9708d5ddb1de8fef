// The percentiles every report reads: nearest rank for frame times, interpolation for the
// soundtrack's loudness range and kick spacings.
#include "Utils/Percentile.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Case
{
    std::vector<double> values; // in any order
    double fraction;
    double nearestRank;
    double interpolated;
};
}

TEST(Percentile, NearestRankAndInterpolatedOverATableOfCases)
{
    const std::vector<Case> cases = {
        {{}, 0.5, 0.0, 0.0},                        // no values
        {{7.0}, 0.99, 7.0, 7.0},                    // one value is every percentile
        {{4.0, 1.0, 3.0, 2.0}, 0.0, 1.0, 1.0},      // the smallest, not an index below it
        {{4.0, 1.0, 3.0, 2.0}, 0.5, 2.0, 2.5},      // nearest rank takes the lower middle
        {{4.0, 1.0, 3.0, 2.0}, 0.51, 3.0, 2.53},    // the next rank as soon as it is passed
        {{4.0, 1.0, 3.0, 2.0}, 1.0, 4.0, 4.0},      // the largest, not past the end
        {{10.0, 30.0, 20.0}, 0.95, 30.0, 29.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(nearestRankPercentile(c.values, c.fraction), c.nearestRank) << c.fraction;
        EXPECT_NEAR(interpolatedPercentile(c.values, c.fraction), c.interpolated, 1e-12) << c.fraction;
    }
}

TEST(Percentile, NearestRankOfSortedValuesReadsThemAsGiven)
{
    const std::vector<double> sorted = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0};
    EXPECT_DOUBLE_EQ(nearestRankOfSorted(sorted, 0.95), 10.0);
    EXPECT_DOUBLE_EQ(nearestRankOfSorted(sorted, 0.9), 9.0);
    EXPECT_DOUBLE_EQ(nearestRankOfSorted(sorted, 0.1), 1.0);
}
