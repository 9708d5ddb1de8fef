#include "3D/PictureScale.h"

#include <algorithm>
#include <cmath>

namespace
{
float currentFactor = 1.0f;

// The blur's taps on a glow up to 480 high: 1/300 of its height apart, rounded to whole texels,
// 1 or 2 (a spacing half-way between two rounds up).
constexpr double SMALL_SPACING_SHARE = 1.0 / 300.0;
constexpr int DESIGN_TAP_SPACING = 2;
constexpr double HALF_WAY_BIAS = 1.0 / 1024.0;
constexpr int TAPS_EACH_SIDE = 4;
// A glow filtered up onto a taller picture reaches two texels further: one for its taps spread
// half a spacing, one for the linear filtering.
constexpr int FILTERED_UP_REACH = 2;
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

unsigned int PictureScale::glowHeight(unsigned int height)
{
    return std::max(1u, std::min(height, DESIGN_HEIGHT));
}

unsigned int PictureScale::glowWidth(unsigned int width, unsigned int height)
{
    if (height <= DESIGN_HEIGHT)
        return std::max(1u, width);
    const double scaled = static_cast<double>(width) * DESIGN_HEIGHT / static_cast<double>(height);
    return std::max(1u, static_cast<unsigned int>(std::lround(scaled)));
}

int PictureScale::blurTapSpacing(unsigned int height)
{
    const double share = std::min(glowHeight(height) * SMALL_SPACING_SHARE, static_cast<double>(DESIGN_TAP_SPACING));
    return std::max(1, static_cast<int>(std::floor(share + 0.5 + HALF_WAY_BIAS)));
}

int PictureScale::blurReach(unsigned int height)
{
    const int filtering = height > DESIGN_HEIGHT ? FILTERED_UP_REACH : 0;
    return TAPS_EACH_SIDE * blurTapSpacing(height) + filtering;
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
