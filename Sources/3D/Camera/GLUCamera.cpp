#include "3D/Camera/GLUCamera.h"

#include <GL/glew.h>
#include <GL/glu.h>

GLUCamera::GLUCamera(Vector3f position, Vector3f direction, Vector3f up)
    : Camera(position, direction, up)
{
}

void GLUCamera::apply() const
{
    // Position (0, 5, 0) with direction (0, 0, -1) looks at (0, 5, -1).
    lookAt(position + direction);
}

void GLUCamera::lookAt(const Vector3f& target) const
{
    glLoadIdentity();
    gluLookAt(position.x, position.y, position.z, target.x, target.y, target.z, up.x, up.y, up.z);
}
