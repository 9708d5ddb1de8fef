#include "Objects/Grid.h"

#include "Utils/GlibcRandom.h"
#include "Utils/MathUtils.h"

#include <algorithm>

const Colour4 gridColour(117 / 255.0f, 117 / 255.0f, 117 / 255.0f, 0.7f);

namespace
{
const Colour4 WAVE_FRONT_COLOUR(1.0f, 1.0f, 1.0f, 0.7f);
const double SPECTRUM_SINK = 0.1; // subtracted in double, as the heights always were
const float SPECTRUM_REST_HEIGHT = 0.4f;
const float SPECTRUM_THRESHOLD_GAIN = 15.0f;
const float SPECTRUM_PEAK_DARKEN = 0.6f;
const float WAVE_FADE = 0.1f;
const float WAVE_END_DISTANCE = 0.05f;
const int ELEVATION_MAX_DISPLACEMENT = 5;
}

Grid::Grid(unsigned int numberPointsX, unsigned int numberPointsY, float step, GlibcRandom& random)
    : numberPointsX(numberPointsX),
      numberPointsY(numberPointsY),
      impulsionUpdateStep(0),
      impulsionValue(15.0f)
{
    const unsigned int nbPoints = numberPointsX * numberPointsY;
    hadImpulsion.assign(nbPoints, 0);
    colours.assign(nbPoints, gridColour);

    picsSpectrum.resize(SPECTRUM_GROUPS);
    for (std::vector<unsigned int>& group : picsSpectrum)
    {
        group.reserve(GROUP_SIZE);
        for (unsigned int k = 0; k < GROUP_SIZE; ++k)
            group.push_back(nbPoints ? static_cast<unsigned int>(random.next()) % nbPoints : 0);
    }

    points.reserve(nbPoints);
    for (unsigned int i = 0; i < numberPointsX; ++i)
        for (unsigned int j = 0; j < numberPointsY; ++j)
            points.emplace_back(Vector3f(float(i) * step, 0.0f, float(j) * step), gridColour);
    previousPoints = points;
    blendedPoints = points;

    if (numberPointsX == 0 || numberPointsY == 0)
        return;
    indices.reserve(2 * (numberPointsX * (numberPointsY - 1) + numberPointsY * (numberPointsX - 1)));
    for (unsigned int i = 0; i < numberPointsX; ++i)
        for (unsigned int j = 0; j + 1 < numberPointsY; ++j)
        {
            indices.push_back(i * numberPointsY + j);
            indices.push_back(i * numberPointsY + j + 1);
        }
    for (unsigned int j = 0; j < numberPointsY; ++j)
        for (unsigned int i = 0; i + 1 < numberPointsX; ++i)
        {
            indices.push_back(i * numberPointsY + j);
            indices.push_back((i + 1) * numberPointsY + j);
        }
}

float Grid::getHeight(unsigned int x, unsigned int y) const
{
    if (x >= numberPointsX || y >= numberPointsY)
        return 0.0f;
    return points[x * numberPointsY + y].position.y;
}

void Grid::updateSpectrum(const float* spectrum, unsigned int /*precision*/)
{
    // An empty lattice has no points to pick; its groups hold index 0 that does not exist.
    if (points.empty())
        return;
    for (unsigned int g = 0; g < SPECTRUM_GROUPS; ++g)
    {
        for (unsigned int p : picsSpectrum[g])
        {
            Point& point = points[p];
            // Sinking stops short of 0: from 0.45 a point goes to 0.35, and the next step drops it
            // to 0 and restores its colour.
            if (point.position.y > SPECTRUM_REST_HEIGHT)
                point.position.y = static_cast<float>(point.position.y - SPECTRUM_SINK);
            else
            {
                point.position.y = 0.0f;
                point.colour = colours[g];
            }
            // The test uses the fixed gain, while the new height uses impulsionValue. At the
            // initial 15 both agree: a bin of 0.1 lifts the point to 1.5 and lifts it again after
            // each sink.
            if (SPECTRUM_THRESHOLD_GAIN * spectrum[g] > point.position.y)
            {
                point.position.y = spectrum[g] * impulsionValue;
                point.colour = colours[g] * SPECTRUM_PEAK_DARKEN;
            }
        }
    }
}

void Grid::makeImpulsion(unsigned int x, unsigned int y, const Colour4& colour, unsigned int impulsionStep,
                         unsigned int limit)
{
    // Also ends the recursion at the borders: x - 1 at x = 0 wraps to the largest unsigned value
    // and fails the range test.
    if (x >= numberPointsX || y >= numberPointsY || impulsionStep >= limit)
        return;
    const unsigned int index = y * numberPointsX + x;
    if (index >= hadImpulsion.size())
        return; // only reachable on a non-square lattice
    // An earlier or equal arrival stands; a later one is overwritten, because depth-first order
    // may reach a point by a detour first. A start at step 0 passes over any mark.
    if (hadImpulsion[index] != 0 && hadImpulsion[index] <= impulsionStep)
        return;
    // Marks start at 1 since 0 means unmarked. With limit 3 the start gets 1, its neighbours 2,
    // and step 3 is refused.
    if (impulsionStep == 0)
        impulsionStep = 1;
    hadImpulsion[index] = impulsionStep;
    colours[index] = colour;
    makeImpulsion(x - 1, y, colour, impulsionStep + 1, limit);
    makeImpulsion(x + 1, y, colour, impulsionStep + 1, limit);
    makeImpulsion(x, y + 1, colour, impulsionStep + 1, limit);
    makeImpulsion(x, y - 1, colour, impulsionStep + 1, limit);
    // Restarts the step counter, also for a wave still running. A refused call leaves it alone.
    impulsionUpdateStep = 1;
}

void Grid::updateImpulsion()
{
    if (impulsionUpdateStep == 0)
        return;
    bool anyMarked = false;
    const std::size_t count = points.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        unsigned int& mark = hadImpulsion[i];
        Colour4& colour = points[i].colour;
        if (mark == impulsionUpdateStep)
            colour = WAVE_FRONT_COLOUR;
        else if (mark < impulsionUpdateStep)
        {
            colour = MathUtils::lerp(colour, colours[i], WAVE_FADE);
            // Signed differences, so a channel darker than the rest grey passes. With a grey table
            // entry, white starts about 0.54 above it and gets under 0.05 after 23 fades.
            if (colour.r - gridColour.r < WAVE_END_DISTANCE && colour.g - gridColour.g < WAVE_END_DISTANCE &&
                colour.b - gridColour.b < WAVE_END_DISTANCE)
            {
                colour = colours[i];
                mark = 0;
            }
        }
        // Taken after the mark may have been cleared. Points the front has yet to reach count as
        // marked, so the wave cannot end before arriving there.
        anyMarked = anyMarked || mark != 0;
    }
    ++impulsionUpdateStep;
    if (!anyMarked)
        impulsionUpdateStep = 0;
}

void Grid::fillColours(const Colour4& colour)
{
    for (Point& point : points)
        point.colour = colour;
    // The table must change as well, or the next wave would fade the points back to their former
    // colours.
    std::fill(colours.begin(), colours.end(), colour);
}

void Grid::clearColour()
{
    fillColours(gridColour);
}

void Grid::clearColour(const Colour3& colour)
{
    fillColours(Colour4(colour.r, colour.g, colour.b, 1.0f));
}

void Grid::clearElevation()
{
    for (Point& point : points)
        point.position.y = 0.0f;
}

void Grid::makeElevation(unsigned int x, unsigned int y, float height, int displacement)
{
    if (x >= numberPointsX || y >= numberPointsY || height <= 0.0f || displacement > ELEVATION_MAX_DISPLACEMENT)
        return;
    const unsigned int index = y * numberPointsX + x;
    if (index >= points.size())
        return;
    // The first visit sets the height, even by a detour, and ground already raised keeps its own.
    // The recursion still passes through such points.
    if (points[index].position.y == 0.0f)
        points[index].position.y = height;
    // The drop grows with depth: from height 10 and displacement 0, successive depths get 10, 10,
    // 9, 7 and 4, and the next is refused at 0.
    const float newElevation = height - displacement;
    makeElevation(x - 1, y, newElevation, displacement + 1);
    makeElevation(x, y - 1, newElevation, displacement + 1);
    makeElevation(x, y + 1, newElevation, displacement + 1);
    makeElevation(x + 1, y, newElevation, displacement + 1);
}

void Grid::keepPrevious()
{
    std::copy(points.begin(), points.end(), previousPoints.begin());
}

void Grid::showAt(float fraction)
{
    shownFraction = fraction;
    if (fraction <= 0.0f || fraction >= 1.0f)
        return;
    // x and z never move: heights and colours only.
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        blendedPoints[i].position.y = MathUtils::lerp(previousPoints[i].position.y, points[i].position.y, fraction);
        blendedPoints[i].colour = MathUtils::lerp(previousPoints[i].colour, points[i].colour, fraction);
    }
}
