// A wireframe cube of half-edge `scale` centred on its position: 8 corners, 12 edges.
#ifndef VURKEL_OBJECTS_CUBE_H
#define VURKEL_OBJECTS_CUBE_H

#include "Objects/Solid.h"

class Cube : public RisingSolid
{
public:
    // Inactive. Corner k lies at +scale on x, y, z where bits 0, 1, 2 of k are set, else -scale.
    Cube(Vector3f position, Vector3f rotation, Colour3 colour, float scale, float offset);

    float getOffset() const { return offset; }

private:
    float offset; // kept from construction; nothing reads it
};

#endif
