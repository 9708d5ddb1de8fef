#include "GLTestContext.h"

#include "3D/Camera/GLUCamera.h"
#include "3D/Camera/LinearCamera.h"

#include <GL/glu.h>

namespace
{
// The model-view matrix a plain gluLookAt gives, to compare the cameras' apply() with.
std::vector<GLfloat> lookAt(Vector3f eye, Vector3f target)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0, 1, 0);
    std::vector<GLfloat> m(16);
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

std::vector<GLfloat> applied(const Camera& camera)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(5, 5, 5); // apply() must replace, not multiply
    camera.apply();
    std::vector<GLfloat> m(16);
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}
}

using CameraGL = GLTest;

TEST_F(CameraGL, GluCameraLooksAlongItsDirectionLinearCameraAtItsPoint)
{
    const Vector3f position(1, 2, 3), direction(0, 0, -1);
    EXPECT_EQ(applied(GLUCamera(position, direction, Vector3f(0, 1, 0))), lookAt(position, Vector3f(1, 2, 2)));
    const LinearCamera linear(position, position, direction, direction, Vector3f(0, 1, 0), 100);
    EXPECT_EQ(applied(linear), lookAt(position, direction));
}
