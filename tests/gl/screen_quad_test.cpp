#include "GLTestContext.h"
#include "TempFolder.h"

#include "3D/Shader.h"
#include "3D/Transforms.h"

#include "3D/FrameBuffer.h"
#include "3D/ScreenQuad.h"
#include "3D/Texture.h"
#include "Utils/GLUtils.h"


#include <array>

namespace
{
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

std::array<double, 16> matrix(const Matrix4& m)
{
    std::array<double, 16> out{};
    std::copy(m.m, m.m + 16, out.begin());
    return out;
}

// The blurs' quad vertex shader with a fragment shader that shows the texture as it is.
const char* const COPY_FRAGMENT = "uniform sampler2D source;\nVARYING vec2 texCoord;\n"
                                  "void main() { FRAG_COLOUR = TEXTURE2D(source, texCoord); }\n";

// The -1 stays in place if the query fails, so a failed query can't pass for an expected 0.
GLint integer(GLenum name)
{
    GLint v = -1;
    glGetIntegerv(name, &v);
    return v;
}

class ScreenQuads : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be checked
        // again here before any GL object is made.
        if (IsSkipped())
            return;
        CaptureStdout();
        texture = std::make_unique<Texture>(WIDTH, HEIGHT);
        frameBuffer = std::make_unique<FrameBuffer>();
        GetCapturedStdout();
        paintQuadrants();
        // Built after the capture has ended, so a compile log written to standard output stays
        // visible.
        copy = std::make_unique<Shader>(VURKEL_SOURCE_DIR "/data/shaders/hblur.vs",
                                        folder.write("copy.ps", COPY_FRAGMENT));
        copy->enable();
    }
    // Runs after a skipped SetUp too, when the pointers are still null and the resets do nothing.
    // The frame buffer goes before the texture attached to it.
    void TearDown() override
    {
        CaptureStdout();
        copy.reset();
        frameBuffer.reset();
        texture.reset();
        GetCapturedStdout();
    }

    // Bottom-left red, bottom-right green, top-left blue, top-right white.
    void paintQuadrants()
    {
        frameBuffer->attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture->getID());
        frameBuffer->bind(GL_FRAMEBUFFER);
        glEnable(GL_SCISSOR_TEST);
        const GLfloat colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
        for (int q = 0; q < 4; ++q)
        {
            // Scissoring confines each clear to one quarter: q = 1 gives the bottom right, q = 2
            // the top left.
            glScissor((q % 2) * WIDTH / 2, (q / 2) * HEIGHT / 2, WIDTH / 2, HEIGHT / 2);
            glClearColor(colours[q][0], colours[q][1], colours[q][2], 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        // Later draws and reads must reach the window, not the texture.
        FrameBuffer::unbind(GL_FRAMEBUFFER);
    }

    TempFolder folder;
    std::unique_ptr<Shader> copy;
    std::unique_ptr<Texture> texture;
    std::unique_ptr<FrameBuffer> frameBuffer;
};

TEST_F(ScreenQuads, ShowsTheTextureOverTheWholeViewportTheRightWayUp)
{
    glViewport(10, 10, 20, 20);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    window()->clear();
    ScreenQuad::draw(*texture, window()->getWidth(), window()->getHeight());
    const std::vector<unsigned char> pixels = readPixels();
    struct Probe
    {
        unsigned int x, y;
        unsigned char r, g, b;
    };
    const Probe probes[] = {
        {0, 0, 255, 0, 0}, {WIDTH - 1, 0, 0, 255, 0}, {0, HEIGHT - 1, 0, 0, 255}, {WIDTH - 1, HEIGHT - 1, 255, 255, 255},
        {WIDTH / 4, HEIGHT / 4, 255, 0, 0}, {3 * WIDTH / 4, 3 * HEIGHT / 4, 255, 255, 255},
    };
    for (const Probe& p : probes)
    {
        const unsigned char* px = &pixels[(p.y * WIDTH + p.x) * 4];
        EXPECT_EQ(px[0], p.r) << p.x << "," << p.y;
        EXPECT_EQ(px[1], p.g) << p.x << "," << p.y;
        EXPECT_EQ(px[2], p.b) << p.x << "," << p.y;
    }
}

// Drawn over some parts of the window, each pixel inside them gets what the whole quad gives it
// (a texture of random texels shows any shift or blend of neighbours); the rest is left as it was.
TEST_F(ScreenQuads, OverPartsGivesTheWholeQuadsPixelsThereAndLeavesTheRest)
{
    std::vector<unsigned char> texels(WIDTH * HEIGHT * 4);
    unsigned int seed = 12345;
    for (unsigned char& t : texels)
    {
        seed = seed * 1103515245u + 12345u;
        t = static_cast<unsigned char>(seed >> 24);
    }
    texture->bind();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    Texture::unbind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    window()->clear();
    ScreenQuad::draw(*texture, window()->getWidth(), window()->getHeight());
    const std::vector<unsigned char> whole = readPixels();

    const std::vector<DrawnArea::Rect> parts = {{0, 0, 16, 16}, {48, 32, 112, 64}, {16, 32, 48, 80}, {144, 96, WIDTH, HEIGHT}};
    window()->clear();
    ScreenQuad::drawParts(*texture, window()->getWidth(), window()->getHeight(), parts);
    const std::vector<unsigned char> inParts = readPixels();
    int differing = 0, inside = 0;
    for (int y = 0; y < static_cast<int>(HEIGHT); ++y)
        for (int x = 0; x < static_cast<int>(WIDTH); ++x)
        {
            bool in = false;
            for (const DrawnArea::Rect& r : parts)
                in = in || (x >= r.left && x < r.right && y >= r.bottom && y < r.top);
            inside += in ? 1 : 0;
            const std::size_t i = (static_cast<std::size_t>(y) * WIDTH + static_cast<std::size_t>(x)) * 4;
            for (int c = 0; c < 3; ++c)
                differing += inParts[i + c] != (in ? whole[i + c] : 0) ? 1 : 0;
        }
    EXPECT_EQ(inside, 16 * 16 + 64 * 32 + 32 * 48 + 16 * 24);
    EXPECT_EQ(differing, 0);
}

TEST_F(ScreenQuads, LeavesTheTransformsAsTheyWereAndAKnownState)
{
    for (bool parts : {false, true})
    {
        SCOPED_TRACE(parts ? "over parts" : "whole");
        Transforms::setProjection(Matrix4::perspective(45.0, 1.0, 0.1, 120.0));
        Transforms::setModelView(Matrix4::lookAt(Vector3<double>(1, 2, 3), Vector3<double>(0, 0, 0), Vector3<double>(0, 1, 0)));
        const auto projection = matrix(Transforms::projection());
        const auto modelview = matrix(Transforms::modelView());
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glViewport(3, 4, 5, 6);

        if (parts)
            ScreenQuad::drawParts(*texture, window()->getWidth(), window()->getHeight(), {{0, 0, 8, 8}});
        else
            ScreenQuad::draw(*texture, window()->getWidth(), window()->getHeight());

        EXPECT_EQ(matrix(Transforms::projection()), projection);
        EXPECT_EQ(matrix(Transforms::modelView()), modelview);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "blending is the caller's";
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], static_cast<GLint>(WIDTH));
        EXPECT_EQ(viewport[3], static_cast<GLint>(HEIGHT));
        EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
        glDisable(GL_BLEND);
    }
}

TEST_F(ScreenQuads, AnEarlierErrorSurfacesAtTheTextureBind)
{
    glEnable(0xFFFF);
    try
    {
        ScreenQuad::draw(*texture, window()->getWidth(), window()->getHeight());
        FAIL() << "no exception";
    }
    catch (const GLErrorException& e)
    {
        EXPECT_STREQ(e.what(), "Invalid enumerator in 'glBindTexture'");
    }
}
}
