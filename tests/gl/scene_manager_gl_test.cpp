#include "GLTestContext.h"
#include "3D/Transforms.h"

#include "Scenes/SceneManager.h"
#include "Utils/GlibcRandom.h"
#include "Scenes/SpectrumScene.h"


#include <array>
#include <vector>

namespace
{
// Looks straight down on the grid: world x to the right, world z up the picture, the whole
// 148.5 x 148.5 floor filling the window.
const std::array<GLfloat, 16> TOP_DOWN = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};

// Window pixels in the rest grey of the grid (117), drawn without blending.
unsigned int greyPixels()
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<unsigned char> pixels(std::size_t(viewport[2]) * viewport[3] * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    unsigned int count = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        count += pixels[i] >= 110 && pixels[i] <= 124 && pixels[i + 1] == pixels[i] && pixels[i + 2] == pixels[i];
    return count;
}

std::array<GLfloat, 16> modelView()
{
    std::array<GLfloat, 16> m{};
    Transforms::modelView().toFloats(m.data());
    return m;
}

// Notes what the picture and the view are when the manager calls it.
class ProbeScene : public Scene
{
public:
    void setSceneRender() override
    {
        greyBeforeView = greyPixels();
        Transforms::setProjection(Matrix4::ortho(0, 148.5, 0, 148.5, -1, 1));
        Matrix4 topDown;
        std::copy(TOP_DOWN.begin(), TOP_DOWN.end(), topDown.m);
        Transforms::setModelView(topDown);
    }
    void draw(Window*) override
    {
        greyAtDraw = greyPixels();
        viewAtDraw = modelView();
        glGetFloatv(GL_LINE_WIDTH, &widthAtDraw);
    }
    bool update(const SceneStep&) override { return true; }

    unsigned int greyBeforeView = 0;
    unsigned int greyAtDraw = 0;
    std::array<GLfloat, 16> viewAtDraw{};
    GLfloat widthAtDraw = 0;
};
}

class SceneManagerGL : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped())
            return;
        glViewport(0, 0, WIDTH, HEIGHT);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A view that shows nothing of the grid, left by "an earlier frame".
        Transforms::setProjection(Matrix4());
        Transforms::setModelView(Matrix4::translation(0, 0, 50));
    }
};

TEST_F(SceneManagerGL, DrawsTheGridThroughTheScenesViewBeforeTheScenesOwnObjects)
{
    GlibcRandom random(1);
    SceneManager manager(random);
    ProbeScene* probe = new ProbeScene;
    manager.addScene(probe);
    manager.draw(window());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    EXPECT_EQ(probe->greyBeforeView, 0u);
    EXPECT_EQ(probe->viewAtDraw, TOP_DOWN);
    // Lines of width 4 every 1.6 pixels cover the whole window in the rest grey (117).
    EXPECT_EQ(probe->greyAtDraw, WIDTH * HEIGHT);
}

TEST_F(SceneManagerGL, DrawsTheGridWithLinesOfWidthFourWhateverWasLeftBefore)
{
    GlibcRandom random(1);
    SceneManager manager(random);
    ProbeScene* probe = new ProbeScene;
    manager.addScene(probe);
    glLineWidth(8); // what the letters of an earlier scene leave behind
    manager.draw(window());
    EXPECT_EQ(probe->widthAtDraw, 4.0f);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 4.0f);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SceneManagerGL, TheSpectrumSceneShowsTheGridThroughItsFirstShot)
{
    GlibcRandom random(1);
    SceneManager manager(random);
    manager.addScene(new SpectrumScene);
    manager.draw(window()); // the first frame is drawn before any update
    const std::array<GLfloat, 16> seen = modelView();

    Transforms::setModelView(Matrix4::lookAt(Vector3<double>(92, 4, 56), Vector3<double>(86, 1, 52),
                                             Vector3<double>(0, 1, 0)));
    const std::array<GLfloat, 16> expected = modelView();
    for (unsigned int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(seen[i], expected[i]) << i;
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
