/*
 * Circles the eye around the centre held in direction; update moves it and apply builds the view.
 */
#include "3D/Camera/RotatingCamera.h"

#include "Utils/MathUtils.h"

#include <cmath>

RotatingCamera::RotatingCamera(const Vector3f& centre, float distance, float moveStep)
    : GLUCamera(Vector3f(0, 0, 0), centre, Vector3f(0, 1, 0)),
      distance(distance),
      moveStep(moveStep),
      angle(0.0f)
{
}

void RotatingCamera::apply() const
{
    lookAt(direction);
}

void RotatingCamera::update()
{
    const double a = MathUtils::degToRan(angle);
    // At angle 0 the eye has the centre's x and lies at its z minus distance.
    position.x = static_cast<float>(direction.x - std::sin(a) * distance);
    position.y = distance;
    position.z = static_cast<float>(direction.z - std::cos(a) * distance);
    // Advanced last, so the first update uses angle 0.
    angle = angle + moveStep;
}
