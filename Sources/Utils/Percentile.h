// Percentiles of measured values, for the frame statistics, the bench and the soundtrack's
// analysis. A fraction is in [0, 1]; no values give 0.
#ifndef VURKEL_UTILS_PERCENTILE_H
#define VURKEL_UTILS_PERCENTILE_H

#include <cstddef>
#include <vector>

// Nearest rank of values sorted in ascending order: the smallest value with at least
// fraction x size of the values at or below it (the first value for a fraction of 0).
double nearestRankOfSorted(const std::vector<double>& sorted, double fraction);

// The same of values in any order.
double nearestRankPercentile(std::vector<double> values, double fraction);

// Linear interpolation between the two closest ranks, rank 0 to size - 1, of values in any order
// (as loudness range and median spacings are read).
double interpolatedPercentile(std::vector<double> values, double fraction);

// How evenly a run moves (a film's frames, the moments a run's frames showed): the motion at
// `index` over the median of its eight neighbours, four on each side, which `index` must have.
// Steady motion keeps it near 1; a frame that moves two steps among frames that move one gives 2.
constexpr std::size_t EVENNESS_NEIGHBOURS_EACH_SIDE = 4;
double medianOfNeighbours(const std::vector<double>& motions, std::size_t index);

#endif
