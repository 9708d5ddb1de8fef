// The program's own matrices against GLU's and the fixed-function stack's, on the desktop where
// both exist: the projections the composition and the tests use, the model transforms of the
// objects, and the view of every camera the demo films with (the entry's orbit and every shot of
// every scene), each element to 1e-6 of its size.
#include "GLTestContext.h"

#include "3D/Camera/LookAtCamera.h"
#include "3D/Camera/LinearCamera.h"
#include "3D/Transforms.h"
#include "Scenes/WorldScene.h"
#include "Scenes/TitlesScene.h"
#include "Scenes/SpectrumScene.h"
#include "Scenes/GreetingsScene.h"
#include "Scenes/ImpulsesScene.h"
#include "Scenes/ParticlesScene.h"
#include "Scenes/Timeline.h"
#include "Utils/GlibcRandom.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace
{
// What GL's stack holds after `build` ran on a fresh model-view matrix.
Matrix4 glStack(const std::function<void()>& build)
{
    // The mode comes first because push, load and pop act on the current stack. Projections are
    // built on the model-view stack too, so that one query reads every result.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    build();
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    Matrix4 out;
    // Copied without transposing: GL hands out its matrices column by column, so the comparison
    // holds only while Matrix4 stores them that way too.
    std::copy(m, m + 16, out.m);
    return out;
}

void expectNear(const Matrix4& ours, const Matrix4& gl, const std::string& what)
{
    // The tolerance grows with GL's element but never drops below 1e-6: an element of 60 may be
    // off by 6e-5, one of 0.01 by 1e-6.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(ours.m[i], gl.m[i], 1e-6 * std::max(1.0, std::fabs(gl.m[i]))) << what << ", element " << i;
}

// gluLookAt wants a point to look at. The caller passes it, because what getDirection() means
// depends on the camera's class.
Matrix4 gluView(const Camera& camera, const Vector3f& target)
{
    const Vector3f eye = camera.getPosition();
    const Vector3f up = camera.getUp();
    return glStack([&] { gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z); });
}

Matrix4 applied(const Camera& camera)
{
    Transforms::setModelView(Matrix4::translation(5, 5, 5)); // apply() must replace, not multiply
    camera.apply();
    return Transforms::modelView();
}

// A LinearCamera looks at its `direction`, a LookAtCamera at position + direction.
void expectViewAsGlu(const LinearCamera& camera, const std::string& what)
{
    expectNear(applied(camera), gluView(camera, camera.getDirection()), what);
}
}

using CameraGL = GLTest;

TEST_F(CameraGL, ProjectionsAreGlusAndTheStacks)
{
    expectNear(Matrix4::perspective(45.0, 1.0, 0.1, 120.0), glStack([] { gluPerspective(45.0, 1.0, 0.1, 120.0); }),
               "the scenes' perspective");
    expectNear(Matrix4::perspective(45.0, 640.0 / 480.0, 0.1, 1000.0),
               glStack([] { gluPerspective(45.0, 640.0 / 480.0, 0.1, 1000.0); }), "a wide perspective");
    expectNear(Matrix4::ortho2D(0.0, 1.0, 0.0, 1.0), glStack([] { gluOrtho2D(0.0, 1.0, 0.0, 1.0); }),
               "the screen quad's view");
    // Uneven bounds make the offsets visible: y from -1 to 12 gives -(12 - 1) / (12 + 1) = -0.846,
    // while x from -8 to 8 gives 0.
    expectNear(Matrix4::ortho(-8, 8, -1, 12, -10, 10), glStack([] { glOrtho(-8, 8, -1, 12, -10, 10); }), "an ortho");
}

TEST_F(CameraGL, ModelTransformsComposeAsTheStackDoes)
{
    // The factors stand in the order of the GL calls, since each call multiplies on the right; the
    // scaling therefore reaches a vertex first. 400 degrees is past a full turn, and the axis (1,
    // 2, 3) is not of unit length: glRotatef normalises it, so rotation() must too.
    const Matrix4 ours = Matrix4::translation(3, -4, 5) * Matrix4::rotation(30, 1, 0, 0) *
                         Matrix4::rotation(-75, 0, 1, 0) * Matrix4::rotation(400, 0, 0, 1) *
                         Matrix4::rotation(10, 1, 2, 3) * Matrix4::scaling(0.5, 2, 3);
    expectNear(ours, glStack([] {
                   glTranslatef(3, -4, 5);
                   glRotatef(30, 1, 0, 0);
                   glRotatef(-75, 0, 1, 0);
                   glRotatef(400, 0, 0, 1);
                   glRotatef(10, 1, 2, 3);
                   glScalef(0.5f, 2, 3);
               }),
               "translate, rotations, scale");
}

TEST_F(CameraGL, GluCameraLooksAlongItsDirectionLinearCameraAtItsPoint)
{
    const Vector3f position(1, 2, 3), direction(0, 0, -1);
    const LookAtCamera glu(position, direction, Vector3f(0, 1, 0));
    expectNear(applied(glu), gluView(glu, Vector3f(1, 2, 2)), "LookAtCamera");
    const LinearCamera linear(position, position, direction, direction, Vector3f(0, 1, 0), 100);
    expectViewAsGlu(linear, "LinearCamera");
}

TEST_F(CameraGL, EveryCameraOfTheDemoSeesWhatGlusLookAtSees)
{
    GlibcRandom random(1);
    std::unique_ptr<ShotScene> scenes[] = {std::make_unique<TitlesScene>(),
                                           std::make_unique<SpectrumScene>(),
                                           std::make_unique<GreetingsScene>(),
                                           std::make_unique<ParticlesScene>(),
                                           std::make_unique<ImpulsesScene>(),
                                           std::make_unique<WorldScene>(random)};
    unsigned int cameras = 0;
    for (std::size_t s = 0; s < std::size(scenes); ++s)
        for (unsigned int c = 0; c < scenes[s]->getCameraCount(); ++c, ++cameras)
            expectViewAsGlu(scenes[s]->getCamera(c), "scene " + std::to_string(s) + ", camera " + std::to_string(c));
    EXPECT_GT(cameras, 6u);
}
