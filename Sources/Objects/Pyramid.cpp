#include "Objects/Pyramid.h"

namespace
{
const float APEX_HEIGHT = 1.5f; // in units of the scale
const std::vector<unsigned int> EDGES = {0, 1, 0, 2, 0, 4, 1, 3, 1, 4, 2, 4, 2, 3, 3, 4};
}

Pyramid::Pyramid(Vector3f position, Vector3f rotation, Colour3 colour, float scale)
    : RisingSolid(position, rotation)
{
    const float s = scale;
    addEdges({Vector3f(-s, -s, -s), Vector3f(s, -s, -s), Vector3f(-s, -s, s), Vector3f(s, -s, s),
              Vector3f(0.0f, APEX_HEIGHT * s, 0.0f)},
             EDGES, colour);
}
