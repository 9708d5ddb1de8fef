#include "3D/Camera/LookAtCamera.h"

#include "3D/Transforms.h"

LookAtCamera::LookAtCamera(Vector3f position, Vector3f direction, Vector3f up)
    : Camera(position, direction, up)
{
}

void LookAtCamera::apply() const
{
    lookAt(position + direction);
}

void LookAtCamera::lookAt(const Vector3f& from, const Vector3f& target) const
{
    Transforms::setModelView(Matrix4::lookAt(Vector3<double>(from.x, from.y, from.z),
                                             Vector3<double>(target.x, target.y, target.z),
                                             Vector3<double>(up.x, up.y, up.z)));
}
