// A wireframe pyramid: a square base of half-side `scale` at y = -scale and an apex at
// y = 1.5 * scale. 5 corners, 8 edges.
#ifndef VURKEL_OBJECTS_PYRAMID_H
#define VURKEL_OBJECTS_PYRAMID_H

#include "Objects/Solid.h"

class Pyramid : public RisingSolid
{
public:
    // Inactive.
    Pyramid(Vector3f position, Vector3f rotation, Colour3 colour, float scale);
};

#endif
