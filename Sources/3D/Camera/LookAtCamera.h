// A look-at camera; `direction` is an offset: it looks at position + direction.
#ifndef VURKEL_3D_CAMERA_LOOKATCAMERA_H
#define VURKEL_3D_CAMERA_LOOKATCAMERA_H

#include "3D/Camera/Camera.h"

class LookAtCamera : public Camera
{
public:
    LookAtCamera(Vector3f position, Vector3f direction, Vector3f up);
    void apply() const override;

protected:
    // Identity, then the look-at from `position` towards `target`.
    void lookAt(const Vector3f& target) const { lookAt(position, target); }
    // The same from `from`.
    void lookAt(const Vector3f& from, const Vector3f& target) const;
};

#endif
