// Percentiles of measured values, for the frame statistics, the bench and the soundtrack's
// analysis. A fraction is in [0, 1]; no values give 0.
#ifndef VURKEL_UTILS_PERCENTILE_H
#define VURKEL_UTILS_PERCENTILE_H

#include <vector>

// Nearest rank of values sorted in ascending order: the smallest value with at least
// fraction x size of the values at or below it (the first value for a fraction of 0).
double nearestRankOfSorted(const std::vector<double>& sorted, double fraction);

// The same of values in any order.
double nearestRankPercentile(std::vector<double> values, double fraction);

// Linear interpolation between the two closest ranks, rank 0 to size - 1, of values in any order
// (as loudness range and median spacings are read).
double interpolatedPercentile(std::vector<double> values, double fraction);

#endif
