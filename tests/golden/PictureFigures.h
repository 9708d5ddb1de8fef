// How alike two pictures of the same moment look when one is larger: the larger one reduced to
// the smaller's size by area averaging, then the mean grey level, the share of lit pixels and
// the correlation of the two.
#ifndef VURKEL_TESTS_PICTUREFIGURES_H
#define VURKEL_TESTS_PICTUREFIGURES_H

#include "Png.h"

#include <string>

namespace figures
{
// A pixel is lit above this grey level (of 255).
constexpr double LIT_LEVEL = 40.0;

// `image` reduced to `width` x `height`: each pixel the mean of the area of `image` it covers,
// partly covered pixels weighted by their share.
RgbImage areaAverage(const RgbImage& image, unsigned int width, unsigned int height);

struct Likeness
{
    double brightness = 0.0;       // the other's mean grey level against the reference's, - 1
    double litArea = 0.0;          // the other's share of lit pixels against the reference's, - 1
    double correlation = 0.0;      // of the grey levels, pixel by pixel
    double referenceBrightness = 0.0, referenceLit = 0.0;

    std::string describe() const;
};

// `other` (reduced to the reference's size first when larger) against `reference`.
Likeness compare(const RgbImage& reference, const RgbImage& other);
}

#endif
