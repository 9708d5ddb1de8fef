#include "3D/DrawnRows.h"

#include <algorithm>
#include <cmath>

namespace
{
// No begin() yet: a reader gets every row of an unknown height.
int targetHeight = -1;
float lowest = 0.0f;
float highest = -1.0f;
}

void DrawnRows::begin(int height)
{
    targetHeight = std::max(height, 0);
    lowest = 0.0f;
    highest = -1.0f;
}

void DrawnRows::addAll()
{
    addRows(0.0f, static_cast<float>(targetHeight));
}

void DrawnRows::addRows(float bottom, float top)
{
    if (bottom > top)
        std::swap(bottom, top);
    if (highest < lowest)
    {
        lowest = bottom;
        highest = top;
        return;
    }
    lowest = std::min(lowest, bottom);
    highest = std::max(highest, top);
}

DrawnRows::Range DrawnRows::range()
{
    if (targetHeight < 0)
        return {0, 1 << 30};
    if (highest < lowest)
        return {0, -1};
    // A pixel whose centre lies in the span is lit: rows from floor to ceil cover it whole.
    const float last = static_cast<float>(targetHeight - 1);
    const int first = static_cast<int>(std::floor(std::max(lowest, 0.0f)));
    const int top = static_cast<int>(std::ceil(std::min(highest, last)));
    return {first, top};
}
