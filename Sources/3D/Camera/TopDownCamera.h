// Moves by a fixed step per held direction (the input manager's direction mask), looking
// straight down from above its position.
#ifndef VURKEL_3D_CAMERA_TOPDOWNCAMERA_H
#define VURKEL_3D_CAMERA_TOPDOWNCAMERA_H

#include "3D/Camera/GLUCamera.h"

class TopDownCamera : public GLUCamera
{
public:
    TopDownCamera(const Vector3f& position, float moveStep);
    // One move per direction bit: up, down, left, right, in that order.
    void update(int directions);
    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();

private:
    float moveStep;
};

#endif
