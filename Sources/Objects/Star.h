// Two interpenetrating tetrahedra in the unit box (0,0,0)-(1,1,1), of fixed size and not
// centred on the origin; it turns about its x axis instead of rising. No scene uses it.
#ifndef VURKEL_OBJECTS_STAR_H
#define VURKEL_OBJECTS_STAR_H

#include "Objects/Solid.h"

class Star : public Solid
{
public:
    static constexpr float TURN_PER_UPDATE = 0.1f; // degrees about x, never wrapped

    Star(Vector3f position, Vector3f rotation, Colour3 colour);

    void update();
};

#endif
