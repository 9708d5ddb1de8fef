// The two ways of drawing wide lines (3D/WideLines) light the same pixels: GL's own wide lines
// and the triangles that stand for them where a GL draws every line one pixel wide. A table of
// angles (0 to 90 degrees and their mirrors) and of the widths the demo uses; the segments'
// ends lie off the pixel centres, as the scenes' do. And points sized by the vertex shader (the
// particle sizes) light what GL's fixed-function glPointSize points light.
#include "GLTestContext.h"

#include "3D/GLBuffer.h"
#include "3D/Shader.h"
#include "3D/Transforms.h"
#include "3D/WideLines.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
const Colour4 WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const double PI = 3.14159265358979323846;
const float HALF_LENGTH = 30.0f; // pixels

using WideLinesGL = GLTestOfSize<160, 120>;

// Which pixels of the window are lit.
std::vector<bool> litMask(const std::vector<unsigned char>& pixels)
{
    std::vector<bool> lit(pixels.size() / 4);
    for (std::size_t i = 0; i < lit.size(); ++i)
        lit[i] = pixels[4 * i] > 0 || pixels[4 * i + 1] > 0 || pixels[4 * i + 2] > 0;
    return lit;
}

unsigned int differing(const std::vector<bool>& a, const std::vector<bool>& b, unsigned int& litA)
{
    unsigned int count = 0;
    litA = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        count += a[i] != b[i];
        litA += a[i];
    }
    return count;
}
}

TEST_F(WideLinesGL, TrianglesLightThePixelsOfGLsWideLinesAtEveryAngleAndWidth)
{
    glViewport(0, 0, WIDTH, HEIGHT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    Transforms::setProjection(Matrix4::ortho(0, WIDTH, 0, HEIGHT, -1, 1));
    const Vector3f centre(WIDTH / 2.0f + 0.3f, HEIGHT / 2.0f + 0.2f, 0.0f);
    const double angles[] = {0, 1, 30, 44, 45, 46, 89, 90};
    const float widths[] = {1, 4, 8};
    GLBuffer vertexBuffer(GL_ARRAY_BUFFER, GL_STREAM_DRAW);
    GLBuffer indexBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_STREAM_DRAW);
    const std::vector<unsigned int> indices = {0, 1};
    for (const double angle : angles)
        for (const bool mirrored : {false, true})
            for (const float width : widths)
            {
                const double radians = (mirrored ? 180.0 - angle : angle) * PI / 180.0;
                const Vector3f along(static_cast<float>(std::cos(radians)) * HALF_LENGTH,
                                     static_cast<float>(std::sin(radians)) * HALF_LENGTH, 0.0f);
                const std::vector<Point> ends = {Point(centre - along, WHITE), Point(centre + along, WHITE)};
                std::vector<bool> lit[2];
                const WideLines::Way ways[2] = {WideLines::Way::LINES, WideLines::Way::TRIANGLES};
                for (int w = 0; w < 2; ++w)
                {
                    WideLines lines(ways[w]);
                    glClearColor(0, 0, 0, 1);
                    glClear(GL_COLOR_BUFFER_BIT);
                    vertexBuffer.upload(ends.data(), ends.size() * sizeof(Point));
                    indexBuffer.upload(indices.data(), indices.size() * sizeof(unsigned int));
                    enableBufferedPointArrays();
                    lines.draw(ends, indices.data(), indices.size(), 0, width);
                    disableBufferedPointArrays();
                    vertexBuffer.unbind();
                    indexBuffer.unbind();
                    lit[w] = litMask(readPixels());
                }
                unsigned int litByLines = 0;
                const unsigned int apart = differing(lit[0], lit[1], litByLines);
                const std::string row = std::to_string(mirrored ? 180.0 - angle : angle) + " degrees, width " +
                                        std::to_string(static_cast<int>(width));
                EXPECT_GT(litByLines, static_cast<unsigned int>(width * HALF_LENGTH)) << row;
                // At either end, at most one pixel deep across the line's width.
                EXPECT_LE(apart, 2 * static_cast<unsigned int>(std::ceil(width))) << row;
            }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Of the pixel a GL point of size s lights, both ways agree: the shader's gl_PointSize and the
// fixed-function pipeline's glPointSize, for the particles' sizes, at centres off the pixel grid.
TEST_F(WideLinesGL, ShaderSizedPointsLightThePixelsOfGLsPoints)
{
    glViewport(0, 0, WIDTH, HEIGHT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const float sizes[] = {3.0f, 4.0f};
    std::vector<Point> points;
    for (int i = 0; i < 12; ++i)
        points.emplace_back(Vector3f(10.0f + 12.3f * i, 20.0f + 7.7f * i, 0.0f), WHITE);
    for (const float size : sizes)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Transforms::setProjection(Matrix4::ortho(0, WIDTH, 0, HEIGHT, -1, 1));
        Shader::setActivePointSize(size);
        GLBuffer buffer(GL_ARRAY_BUFFER, GL_STREAM_DRAW);
        buffer.upload(points.data(), points.size() * sizeof(Point));
        enableBufferedPointArrays();
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size()));
        disableBufferedPointArrays();
        buffer.unbind();
        const std::vector<bool> byShader = litMask(readPixels());

        // The reference: the fixed-function pipeline, which the desktop still has.
        Shader::disable();
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, WIDTH, 0, HEIGHT, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glPointSize(size);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_POINTS);
        for (const Point& p : points)
            glVertex3f(p.position.x, p.position.y, p.position.z);
        glEnd();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const std::vector<bool> byGL = litMask(readPixels());
        enableScenePaint();

        unsigned int litByGL = 0;
        EXPECT_EQ(differing(byGL, byShader, litByGL), 0u) << "size " << size;
        EXPECT_GE(litByGL, static_cast<unsigned int>(points.size() * size * size) - points.size()) << "size " << size;
    }
}

namespace
{
// A few segments of the given width as LineRenderers would hand them over: all lit alike.
std::vector<Point> starOfSegments(const Vector3f& centre, int count)
{
    std::vector<Point> ends;
    for (int k = 0; k < count; ++k)
    {
        const double radians = (7.0 + 160.0 * k / count) * PI / 180.0;
        const Vector3f along(static_cast<float>(std::cos(radians)) * HALF_LENGTH,
                             static_cast<float>(std::sin(radians)) * HALF_LENGTH, 0.0f);
        ends.emplace_back(centre - along, Colour4(1.0f, 0.5f + 0.1f * k, 0.25f, 1.0f));
        ends.emplace_back(centre + along, Colour4(0.25f, 0.5f, 1.0f - 0.1f * k, 1.0f));
    }
    return ends;
}

std::vector<unsigned int> pairsOf(const std::vector<Point>& ends)
{
    std::vector<unsigned int> indices(ends.size());
    for (unsigned int i = 0; i < indices.size(); ++i)
        indices[i] = i;
    return indices;
}

// Whole window, one unit a pixel, cleared to black, no blending; depth testing as asked.
void drawInPixels(unsigned int width, unsigned int height, bool depthTest)
{
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    Transforms::setProjection(Matrix4::ortho(0, width, 0, height, -1, 1));
}
}

// The same segments placed the same way (the window's pass after the texture's) are drawn from
// what was sent, and the picture is the same; moved by the transforms, changed in place (the
// grid's heights) or drawn wider, they are made and sent anew.
TEST_F(WideLinesGL, TrianglesSentOnceDrawAgainAsTheyWereUntilTheyChange)
{
    drawInPixels(WIDTH, HEIGHT, false);
    std::vector<Point> ends = starOfSegments(Vector3f(WIDTH / 2.0f + 0.3f, HEIGHT / 2.0f + 0.2f, 0.0f), 5);
    const std::vector<unsigned int> indices = pairsOf(ends);
    WideLines lines(WideLines::Way::TRIANGLES);
    struct Step
    {
        const char* change;
        float width;
        bool sent;
    };
    const Step steps[] = {{"first", 4.0f, true},    {"nothing", 4.0f, false},    {"moved", 4.0f, true},
                          {"a vertex", 4.0f, true}, {"wider", 8.0f, true},       {"nothing", 8.0f, false},
                          {"viewport", 8.0f, true}, {"nothing", 8.0f, false}};
    std::vector<unsigned char> before;
    unsigned int sends = 0;
    for (const Step& step : steps)
    {
        const std::string change = step.change;
        if (change == "moved")
            Transforms::setModelView(Matrix4::translation(11.0, 0.0, 0.0));
        if (change == "a vertex")
            ends[3].position.y += 5.0f;
        // The same transforms into another part of the window (a picture resized at run time).
        if (change == "viewport")
            glViewport(WIDTH / 4, 0, WIDTH / 2, HEIGHT / 2);
        glClear(GL_COLOR_BUFFER_BIT);
        lines.draw(ends, indices.data(), indices.size(), 0, step.width);
        const std::vector<unsigned char> picture = readPixels();
        sends += step.sent;
        EXPECT_EQ(lines.getCornerSends(), sends) << change;
        if (!before.empty())
            EXPECT_EQ(picture == before, !step.sent) << change;
        before = picture;
    }
    Transforms::setModelView(Matrix4());
    glViewport(0, 0, WIDTH, HEIGHT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Segments of several objects drawn within a batch (the letters of a text) light what they light
// drawn one by one, and go out once, from the batch; a batch opened inside it gathers nothing of
// its own.
TEST_F(WideLinesGL, ABatchDrawsWhatItsSegmentsDrawOneByOneInOneGo)
{
    drawInPixels(WIDTH, HEIGHT, true);
    const std::vector<Point> left = starOfSegments(Vector3f(50.3f, 60.2f, 0.5f), 4);
    const std::vector<Point> right = starOfSegments(Vector3f(75.7f, 58.9f, -0.5f), 6);
    const std::vector<unsigned int> leftIndices = pairsOf(left);
    const std::vector<unsigned int> rightIndices = pairsOf(right);
    WideLines leftLines(WideLines::Way::TRIANGLES);
    WideLines rightLines(WideLines::Way::TRIANGLES);
    auto drawBoth = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        leftLines.draw(left, leftIndices.data(), leftIndices.size(), 0, 8.0f);
        rightLines.draw(right, rightIndices.data(), rightIndices.size(), 0, 4.0f);
    };
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<unsigned char> blank = readPixels();
    drawBoth();
    const std::vector<unsigned char> oneByOne = readPixels();
    ASSERT_NE(oneByOne, blank);
    ASSERT_EQ(leftLines.getCornerSends(), 1u);

    WideLines batched(WideLines::Way::TRIANGLES);
    WideLines inner(WideLines::Way::TRIANGLES);
    {
        const WideLines::Batch batch(&batched);
        const WideLines::Batch nested(&inner);
        drawBoth();
        EXPECT_EQ(readPixels(), blank) << "drawn before the batch ended";
    }
    EXPECT_EQ(readPixels(), oneByOne);
    EXPECT_EQ(batched.getCornerSends(), 1u);
    EXPECT_EQ(inner.getCornerSends(), 0u);
    EXPECT_EQ(leftLines.getCornerSends() + rightLines.getCornerSends(), 2u) << "a batched draw went out by itself";

    // The same batch again (the window's pass): drawn from what it sent.
    {
        const WideLines::Batch batch(&batched);
        drawBoth();
    }
    EXPECT_EQ(readPixels(), oneByOne);
    EXPECT_EQ(batched.getCornerSends(), 1u) << "the same corners were sent again";

    // Drawn alone, the same segments before and after a batch: what the batch sent is not theirs.
    WideLines reused(WideLines::Way::TRIANGLES);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    reused.draw(left, leftIndices.data(), leftIndices.size(), 0, 8.0f);
    const std::vector<unsigned char> leftAlone = readPixels();
    {
        const WideLines::Batch batch(&reused);
        drawBoth();
    }
    ASSERT_EQ(readPixels(), oneByOne);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    reused.draw(left, leftIndices.data(), leftIndices.size(), 0, 8.0f);
    EXPECT_EQ(readPixels(), leftAlone) << "drawn from the batch's corners";
    EXPECT_EQ(reused.getCornerSends(), 3u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
