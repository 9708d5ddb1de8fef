/*
 * Keeps the view vectors exactly as given, without normalising them, and leaves the transform to
 * derived classes.
 */
#include "3D/Camera/Camera.h"

#include <iostream>

Camera::Camera(Vector3f position, Vector3f direction, Vector3f up)
    : position(position), direction(direction), up(up)
{
}

void Camera::display() const
{
    std::cout << "Position: " << position << std::endl;
    std::cout << "Direction: " << direction << std::endl;
    std::cout << "Up: " << up << std::endl;
}
