/*
 * Builds a wireframe cube's corners from the bits of their index and passes them with a fixed edge
 * list to the inherited addEdges.
 */
#include "Objects/Cube.h"

namespace
{
const unsigned int CORNERS = 8;
// Corners in a pair differ in one bit: 2, 6 runs along z.
const std::vector<unsigned int> EDGES = {0, 1, 0, 2, 0, 4, 1, 3, 1, 5, 2, 3,
                                         2, 6, 3, 7, 4, 5, 4, 6, 5, 7, 6, 7};

float side(unsigned int corner, unsigned int bit, float scale)
{
    return (corner & (1u << bit)) ? scale : -scale;
}
}

Cube::Cube(Vector3f position, Vector3f rotation, Colour3 colour, float scale, float offset)
    : RisingSolid(position, rotation), offset(offset)
{
    std::vector<Vector3f> corners;
    corners.reserve(CORNERS);
    for (unsigned int k = 0; k < CORNERS; ++k)
        corners.emplace_back(side(k, 0, scale), side(k, 1, scale), side(k, 2, scale));
    addEdges(corners, EDGES, colour);
}
