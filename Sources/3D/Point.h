// One vertex: seven packed floats (x, y, z, r, g, b, a). Arrays of Points are handed to OpenGL
// as they are, with a 28-byte stride and the colour 12 bytes into each vertex.
#ifndef VURKEL_3D_POINT_H
#define VURKEL_3D_POINT_H

#include "Types/Vector3.h"
#include "Types/Vector4.h"

struct Point
{
    Vector3f position;
    Colour4 colour;

    Point() = default;
    Point(Vector3f position, Colour4 colour) : position(position), colour(colour) {}
};

static_assert(sizeof(Point) == 7 * sizeof(float), "Point is the interleaved vertex format");

#endif
