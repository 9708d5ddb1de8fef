// Cameras set the model-view transform (3D/Transforms) for the frame being drawn. Positions are world units;
// times are milliseconds of the engine clock.
#ifndef VURKEL_3D_CAMERA_CAMERA_H
#define VURKEL_3D_CAMERA_CAMERA_H

#include "Types/Vector3.h"

class Camera
{
public:
    Camera(Vector3f position, Vector3f direction, Vector3f up);
    virtual ~Camera() = default;

    virtual Vector3f getPosition() const { return position; }
    virtual Vector3f getDirection() const { return direction; }
    virtual Vector3f getUp() const { return up; }
    // Replaces the model-view transform with this camera's view.
    virtual void apply() const = 0;

    // Writes position, direction and up on three lines of standard output.
    void display() const;

protected:
    Vector3f position;
    Vector3f direction;
    Vector3f up;
};

#endif
