#include "Objects/Star.h"

namespace
{
// Vertices 0-3 form the tetrahedron standing on a corner, 4-7 the one hanging from a corner.
const std::vector<Vector3f> CORNERS = {
    Vector3f(0.5f, 0.0f, 0.5f),   Vector3f(0.5f, 0.5f, 1.0f),   Vector3f(0.0f, 0.66f, 0.33f),
    Vector3f(1.0f, 0.66f, 0.33f), Vector3f(0.5f, 1.0f, 0.5f),   Vector3f(0.5f, 0.5f, 0.0f),
    Vector3f(0.0f, 0.33f, 0.66f), Vector3f(1.0f, 0.33f, 0.66f),
};
const std::vector<unsigned int> EDGES = {0, 1, 0, 2, 0, 3, 1, 2, 1, 3, 2, 3,
                                         4, 5, 4, 6, 4, 7, 5, 6, 5, 7, 6, 7};
}

Star::Star(Vector3f position, Vector3f rotation, Colour3 colour) : Solid(position, rotation)
{
    addEdges(CORNERS, EDGES, colour);
}

void Star::update()
{
    rotation.x += TURN_PER_UPDATE;
}
