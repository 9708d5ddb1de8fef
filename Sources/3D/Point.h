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

// Whether the two vertices have the same colour, every component equal: a segment between them is
// one colour from end to end, and may be drawn flat-shaded for the same pixels.
inline bool sameColour(const Point& p, const Point& q)
{
    return p.colour.r == q.colour.r && p.colour.g == q.colour.g && p.colour.b == q.colour.b &&
           p.colour.a == q.colour.a;
}

#endif
