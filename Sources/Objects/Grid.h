// The floor of every scene: a lattice of points joined to their neighbours, lifted by the music
// spectrum and crossed by impulse waves. Holds no GL state; the scene manager draws it.
//
// Point (i, j) of the lattice (i along world x, j along world z) has index i * numberPointsY + j.
// The wave operations address points as y * numberPointsX + x, so on the square grid their `y`
// is the position along world x and their `x` the position along world z.
#ifndef VURKEL_OBJECTS_GRID_H
#define VURKEL_OBJECTS_GRID_H

#include "3D/Point.h"

#include <vector>

class GlibcRandom;

// The grid's rest colour: a mid grey, alpha 0.7.
extern const Colour4 gridColour;

class Grid
{
public:
    static const unsigned int SPECTRUM_GROUPS = 16;
    static const unsigned int GROUP_SIZE = 64;

    // Builds the lattice and draws the 16 peak groups from `random`, 64 indices each, in order.
    Grid(unsigned int numberPointsX, unsigned int numberPointsY, float step, GlibcRandom& random);

    const std::vector<Point>& getPoints() const { return points; }
    // The points a frame draws: those of showAt's moment.
    const std::vector<Point>& getShownPoints() const
    {
        return shownFraction <= 0.0f ? previousPoints : shownFraction >= 1.0f ? points : blendedPoints;
    }
    // Before a step: the points as they are become the ones a frame blends from.
    void keepPrevious();
    // The frame's points: `fraction` of the way from those kept to the current ones (0 and 1 give
    // either exactly). Blended into storage of the grid's size, taken once.
    void showAt(float fraction);
    const std::vector<unsigned int>& getIndices() const { return indices; }
    unsigned int getNumberPointsX() const { return numberPointsX; }
    unsigned int getNumberPointsY() const { return numberPointsY; }
    // Height of lattice point (x along world x, y along world z); 0 outside the lattice.
    float getHeight(unsigned int x, unsigned int y) const;

    // Height gain of the spectrum peaks.
    void setImpulsionValue(float value) { impulsionValue = value; }
    float getImpulsionValue() const { return impulsionValue; }
    // One spectrum step: group g sinks by 0.1 and rises with bin g. Reads spectrum[0..15] only.
    void updateSpectrum(const float* spectrum, unsigned int precision);
    // Marks a wave from (x, y): each point within reach records the step at which it arrives.
    void makeImpulsion(unsigned int x, unsigned int y, const Colour4& colour, unsigned int impulsionStep,
                       unsigned int limit);
    // Advances the running wave by one step: the front turns white, passed points fade to
    // their colour-table entry.
    void updateImpulsion();
    // Every colour and colour-table entry back to the rest colour.
    void clearColour();
    // The same with an opaque colour of one's choice.
    void clearColour(const Colour3& colour);
    // Every height back to 0.
    void clearElevation();
    // Raises a mound around (x, y), heights falling off with the recursion depth.
    void makeElevation(unsigned int x, unsigned int y, float height, int displacement);

    // Inspection for tests and tools.
    const std::vector<unsigned int>& getImpulsionMarks() const { return hadImpulsion; }
    const std::vector<Colour4>& getColourTable() const { return colours; }
    const std::vector<std::vector<unsigned int>>& getSpectrumGroups() const { return picsSpectrum; }
    unsigned int getImpulsionUpdateStep() const { return impulsionUpdateStep; }

private:
    void fillColours(const Colour4& colour);

    unsigned int numberPointsX;
    unsigned int numberPointsY;
    std::vector<Point> points;
    std::vector<Point> previousPoints; // as before the last step
    std::vector<Point> blendedPoints;  // between the two, for a frame
    float shownFraction = 1.0f;
    std::vector<unsigned int> indices;
    std::vector<unsigned int> hadImpulsion;
    unsigned int impulsionUpdateStep;
    std::vector<Colour4> colours;
    std::vector<std::vector<unsigned int>> picsSpectrum;
    float impulsionValue;
};

#endif
