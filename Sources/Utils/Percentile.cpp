#include "Utils/Percentile.h"

#include <algorithm>
#include <array>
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

double medianOfNeighbours(const std::vector<double>& motions, std::size_t index)
{
    constexpr std::size_t SIDE = EVENNESS_NEIGHBOURS_EACH_SIDE;
    std::array<double, 2 * SIDE> around{};
    std::copy(motions.begin() + static_cast<std::ptrdiff_t>(index - SIDE),
              motions.begin() + static_cast<std::ptrdiff_t>(index), around.begin());
    std::copy(motions.begin() + static_cast<std::ptrdiff_t>(index + 1),
              motions.begin() + static_cast<std::ptrdiff_t>(index + 1 + SIDE), around.begin() + SIDE);
    std::sort(around.begin(), around.end());
    return (around[SIDE - 1] + around[SIDE]) / 2.0;
}
