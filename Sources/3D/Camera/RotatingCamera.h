// Orbits a centre at a fixed distance, one angle step per update. `direction` holds the centre,
// which is also the point looked at.
#ifndef VURKEL_3D_CAMERA_ROTATINGCAMERA_H
#define VURKEL_3D_CAMERA_ROTATINGCAMERA_H

#include "3D/Camera/GLUCamera.h"

class RotatingCamera : public GLUCamera
{
public:
    // Sits at the origin until its first update.
    RotatingCamera(const Vector3f& centre, float distance, float moveStep);
    void apply() const override;
    // One orbit step of moveStep degrees; the eye height equals the distance.
    void update();

    float getAngle() const { return angle; }

private:
    float distance;
    float moveStep;
    float angle;
};

#endif
