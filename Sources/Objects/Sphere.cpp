#include "Objects/Sphere.h"

#include "3D/Point.h"
#include "Utils/MathUtils.h"

#include <cmath>

namespace
{
// The point at latitude theta and longitude phi (degrees), computed in double precision.
Vector3f onSphere(double radius, float theta, float phi)
{
    const double t = MathUtils::degToRad(theta);
    const double p = MathUtils::degToRad(phi);
    return Vector3f(static_cast<float>(radius * std::cos(t) * std::cos(p)),
                    static_cast<float>(radius * std::cos(t) * std::sin(p)),
                    static_cast<float>(radius * std::sin(t)));
}
}

Sphere::Sphere(Vector3f position, Vector3f rotation, Colour3 colour, float size, unsigned int nbPpL, float offset)
    : RisingSolid(position, rotation), offset(offset)
{
    // For nbPpL = 10 a cell spans 36 degrees of longitude and 18 of latitude.
    const float stepLine = 360.0f / nbPpL;
    const float stepHigh = 180.0f / nbPpL;
    const Colour4 opaque(colour, 1.0f);

    // Four vertices per cell, consecutive pairs joined: the cell's upper arc, then its lower arc.
    std::vector<Point> points;
    points.reserve(4 * static_cast<std::size_t>(nbPpL) * nbPpL);
    float theta = -90.0f;
    for (unsigned int row = 0; row < nbPpL; ++row, theta += stepHigh)
    {
        // The same sum becomes theta in the next row, so both rows compute equal vertices there
        // and prepareBatchGeometry() can merge them.
        const float theta2 = theta + stepHigh;
        float phi = 0.0f;
        for (unsigned int cell = 0; cell < nbPpL; ++cell, phi += stepLine)
        {
            const float phi2 = phi + stepLine;
            points.emplace_back(onSphere(size, theta2, phi), opaque);
            points.emplace_back(onSphere(size, theta2, phi2), opaque);
            points.emplace_back(onSphere(size, theta, phi2), opaque);
            points.emplace_back(onSphere(size, theta, phi), opaque);
        }
    }
    renderer.addLines(points);
    prepareBatchGeometry();
}
