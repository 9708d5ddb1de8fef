/*
 * Merges the reported rows into a single span, so a gap between two reports counts as lit too. The
 * state is shared by the whole program: begin resets it, reports widen it, and end reads it and
 * stops the gathering.
 */
#include "3D/DrawnRows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The inverted infinities let the first report replace both ends, and highest below lowest means
// nothing was reported.
const float NOTHING_LOW = std::numeric_limits<float>::infinity();
const float NOTHING_HIGH = -std::numeric_limits<float>::infinity();

bool active = false;
int targetHeight = 0;
float lowest = NOTHING_LOW;
float highest = NOTHING_HIGH;
}

void DrawnRows::begin(int height)
{
    active = true;
    targetHeight = std::max(height, 0);
    lowest = NOTHING_LOW;
    highest = NOTHING_HIGH;
}

bool DrawnRows::gathering()
{
    return active;
}

void DrawnRows::addAll()
{
    addRows(0.0f, static_cast<float>(targetHeight));
}

void DrawnRows::addRows(float bottom, float top)
{
    if (!active)
        return;
    lowest = std::min({lowest, bottom, top});
    highest = std::max({highest, bottom, top});
}

DrawnRows::Range DrawnRows::range()
{
    if (!active || highest < lowest)
        return {0, -1};
    // A pixel whose centre lies in the span is lit: rows from floor to ceil cover it whole.
    const int first = static_cast<int>(std::floor(std::max(lowest, 0.0f)));
    // With 100 rows, a report of 10.2 to 12.5 gives rows 10 to 13; one of 150 to 160 gives 150 to
    // 99, which counts as empty.
    const int last = static_cast<int>(std::ceil(std::min(highest, static_cast<float>(targetHeight - 1))));
    return {first, last};
}

DrawnRows::Range DrawnRows::end()
{
    // Read before active is cleared, because range gives nothing outside a gathering.
    const Range gathered = range();
    active = false;
    return gathered;
}
