#include "3D/PictureScale.h"

#include <algorithm>
#include <cmath>

namespace
{
float currentFactor = 1.0f;

// The blur's taps on a picture up to 480 high: 1/300 of its height apart, rounded to whole
// texels, 1 or 2 (a spacing half-way between two rounds up). Above 480 the 2 texels scale.
constexpr double SMALL_SPACING_SHARE = 1.0 / 300.0;
constexpr int DESIGN_TAP_SPACING = 2;
constexpr double HALF_WAY_BIAS = 1.0 / 1024.0;
constexpr int TAPS_EACH_SIDE = 4;
}

float PictureScale::factorFor(unsigned int height)
{
    return std::max(1.0f, static_cast<float>(height) / static_cast<float>(DESIGN_HEIGHT));
}

float PictureScale::wholeSize(float pixels, float factor)
{
    if (factor == 1.0f)
        return pixels;
    return std::max(1.0f, std::round(pixels * factor));
}

int PictureScale::blurTapSpacing(unsigned int height)
{
    if (height <= DESIGN_HEIGHT)
    {
        const double share = std::min(height * SMALL_SPACING_SHARE, static_cast<double>(DESIGN_TAP_SPACING));
        return std::max(1, static_cast<int>(std::floor(share + 0.5 + HALF_WAY_BIAS)));
    }
    return static_cast<int>(wholeSize(static_cast<float>(DESIGN_TAP_SPACING), factorFor(height)));
}

int PictureScale::blurReach(unsigned int height)
{
    return TAPS_EACH_SIDE * blurTapSpacing(height);
}

float PictureScale::current()
{
    return currentFactor;
}

float PictureScale::scaled(float pixels)
{
    return wholeSize(pixels, currentFactor);
}

PictureScale::Scope::Scope(unsigned int height) : previous(currentFactor)
{
    currentFactor = factorFor(height);
}

PictureScale::Scope::~Scope()
{
    currentFactor = previous;
}
