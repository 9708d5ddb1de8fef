/*
 * Picks a percentile from the values or blends two neighbours. The functions that sort take their
 * vector by value, so the caller's order stays.
 */
#include "Utils/Percentile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

double nearestRankOfSorted(const std::vector<double>& sorted, double fraction)
{
    if (sorted.empty())
        return 0.0;
    // Four values at 0.5 give rank 2, index 1; rank 0 is raised to 1 so that the subtraction
    // cannot wrap.
    const std::size_t rank = static_cast<std::size_t>(std::ceil(fraction * sorted.size()));
    return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

double nearestRankPercentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return nearestRankOfSorted(values, fraction);
}

double interpolatedPercentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // Four values at 0.5 give position 1.5, halfway between indices 1 and 2.
    const double position = fraction * (values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - below);
}
