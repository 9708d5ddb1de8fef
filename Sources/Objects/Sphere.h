// A wireframe sphere of radius `size` drawn as circles of latitude only, pole axis along local
// z. The net has nbPpL rows of nbPpL cells; each cell adds two arcs of latitude (its upper and
// its lower edge), so interior latitudes are drawn twice and polar arcs have zero length.
// With nbPpL = 10: 400 vertices, 200 segments, circles every 18 degrees from -72 to 72.
#ifndef VURKEL_OBJECTS_SPHERE_H
#define VURKEL_OBJECTS_SPHERE_H

#include "Objects/Solid.h"

class Sphere : public RisingSolid
{
public:
    // Inactive.
    Sphere(Vector3f position, Vector3f rotation, Colour3 colour, float size, unsigned int nbPpL, float offset);

    float getOffset() const { return offset; }

private:
    float offset; // kept from construction; nothing reads it
};

#endif
