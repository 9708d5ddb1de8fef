#include "GLTestContext.h"
#include "3D/Transforms.h"

#include "Objects/Cube.h"
#include "Scenes/WorldScene.h"
#include "Utils/GlibcRandom.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Bounding box of the pixels with any red, in window pixels; empty when nothing is lit.
struct LitBox
{
    int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1;
    bool empty() const { return right < 0; }
};

LitBox litBox(const std::vector<unsigned char>& pixels, int width, int height)
{
    LitBox box;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[(static_cast<std::size_t>(y) * width + x) * 4] > 0)
            {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.bottom = std::min(box.bottom, y);
                box.top = std::max(box.top, y);
            }
    return box;
}

GLint modelViewDepth()
{
    return static_cast<GLint>(Transforms::savedModelViewCount());
}
}

class SolidsGL : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped())
            return;
        // One world unit per pixel, origin at the bottom left.
        Transforms::setProjection(Matrix4::ortho(0, WIDTH, 0, HEIGHT, -100, 100));
        Transforms::setModelView(Matrix4());
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

TEST_F(SolidsGL, DrawsTheCubeAtItsPositionAndRestoresTheMatrix)
{
    const Cube cube(Vector3f(40, 60, 0), Vector3f(0, 0, 0), Colour3(1, 1, 1), 10.0f, 0.0f);
    const GLint depth = modelViewDepth();
    cube.draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(modelViewDepth(), depth);
    GLfloat matrix[16];
    Transforms::modelView().toFloats(matrix);
    EXPECT_FLOAT_EQ(matrix[12], 0.0f);
    EXPECT_FLOAT_EQ(matrix[13], 0.0f);

    // The square outline from 30 to 50 and 50 to 70, widened by the 4-pixel lines.
    const LitBox box = litBox(readPixels(), WIDTH, HEIGHT);
    ASSERT_FALSE(box.empty());
    EXPECT_NEAR(box.left, 30, 2);
    EXPECT_NEAR(box.right, 50, 2);
    EXPECT_NEAR(box.bottom, 50, 2);
    EXPECT_NEAR(box.top, 70, 2);
}

TEST_F(SolidsGL, TurnsTheCubeByItsRotationBeforeDrawing)
{
    // A quarter turn about x then 45 degrees about z: the square stands on a corner.
    const Cube cube(Vector3f(80, 60, 0), Vector3f(90, 0, 45), Colour3(1, 0, 0), 10.0f, 0.0f);
    cube.draw();
    const LitBox box = litBox(readPixels(), WIDTH, HEIGHT);
    ASSERT_FALSE(box.empty());
    EXPECT_NEAR(box.left, 80 - 14, 3);
    EXPECT_NEAR(box.right, 80 + 14, 3);
    EXPECT_NEAR(box.top, 60 + 14, 3);
}

TEST_F(SolidsGL, WorldSceneDrawLeavesDepthTestOnAndBlendingOff)
{
    GlibcRandom random(1);
    WorldScene scene(random);
    glEnable(GL_BLEND);
    const GLint depth = modelViewDepth();
    scene.draw(window());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(modelViewDepth(), depth);
    // The solids stand on the 150 x 150 floor, one world unit per pixel here: some are seen.
    EXPECT_FALSE(litBox(readPixels(), WIDTH, HEIGHT).empty());
}
