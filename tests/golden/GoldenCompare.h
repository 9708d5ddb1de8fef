// Comparing rendered frames with committed references, with a tolerance fitted to llvmpipe:
// the same build gives the same bytes, but another Mesa build or CPU may round a colour level
// differently or move the odd pixel at the edge of a line. A real change (a frame earlier or
// later, another seed, another colour, a shifted view) moves far more pixels than that.
#ifndef VURKEL_TESTS_GOLDENCOMPARE_H
#define VURKEL_TESTS_GOLDENCOMPARE_H

#include "Png.h"

#include <cstddef>
#include <string>

namespace golden
{
// A pixel differs when one of its channels is off by more than this many levels.
constexpr int LEVEL_TOLERANCE = 8;
// A frame fails when more than this fraction of its pixels differ (0.25 %: 192 of 320 x 240).
constexpr double PIXEL_FRACTION_TOLERANCE = 0.0025;

struct Difference
{
    bool sameSize = false;
    std::size_t differingPixels = 0;
    double fraction = 1.0; // of all pixels; 1 when the sizes differ
    int largestLevel = 0;  // the largest channel difference seen

    bool withinTolerance() const { return sameSize && fraction <= PIXEL_FRACTION_TOLERANCE; }
    std::string describe() const;
};

Difference compare(const RgbImage& reference, const RgbImage& output);

// Reference, output and their difference (amplified, red where a pixel differs beyond the
// tolerance), side by side, for a person to look at.
RgbImage sideBySide(const RgbImage& reference, const RgbImage& output);
}

#endif
