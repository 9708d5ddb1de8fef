// The batched and culled draw paths give the picture of the plain ones: the grid through
// HeightFieldLines against one LineRenderer draw of the whole list (but for a few edge pixels
// where it sends a straight run as one line), the world's solids through SolidBatch against their
// own draw()s, fountains through ParticleBatch against theirs.
#include "GLTestContext.h"
#include "3D/Transforms.h"

#include "3D/DrawnArea.h"
#include "3D/FrameBuffer.h"
#include "3D/HeightFieldLines.h"
#include "3D/LineRenderer.h"
#include "3D/Texture.h"
#include "3D/ViewVolume.h"
#include "Objects/Cube.h"
#include "Objects/Grid.h"
#include "Objects/DiagonalFountain.h"
#include "Objects/Pyramid.h"
#include "Objects/Sphere.h"
#include "Utils/GlibcRandom.h"


#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
const Colour3 GREY(117 / 255.0f, 117 / 255.0f, 117 / 255.0f);

void lookAt(const Vector3f& eye, const Vector3f& centre)
{
    Transforms::setProjection(Matrix4::perspective(45.0, 1.0, 0.1, 120.0));
    Transforms::setModelView(Matrix4::lookAt(Vector3<double>(eye.x, eye.y, eye.z), Vector3<double>(centre.x, centre.y, centre.z), Vector3<double>(0, 1, 0)));
}

// Pixels whose red, green or blue differ by more than `levels`.
unsigned int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                             int levels = 0)
{
    unsigned int count = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        for (std::size_t c = i; c < i + 3; ++c)
            if (std::abs(a[c] - b[c]) > levels)
            {
                ++count;
                break;
            }
    return count;
}

unsigned int litPixels(const std::vector<unsigned char>& a)
{
    unsigned int count = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        count += a[i] != 0 || a[i + 1] != 0 || a[i + 2] != 0;
    return count;
}

// Whether every pixel that differs between the two pictures lies on the edge of something both
// show: a lit neighbour (or itself) is lit in both. A line one of them lacks or moves fails.
bool differOnEdgesOnly(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int width, int height)
{
    auto lit = [&](const std::vector<unsigned char>& p, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return p[i] != 0 || p[i + 1] != 0 || p[i + 2] != 0;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
            if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2])
                continue;
            bool shared = false;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1) && !shared; ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1) && !shared; ++nx)
                    shared = lit(a, nx, ny) && lit(b, nx, ny);
            if (!shared)
                return false;
        }
    return true;
}

struct GridView
{
    const char* name;
    Vector3f eye, centre;
    bool someChunksDropped;
    bool anyChunkDrawn;
};

// A grid with peaks, so that the boxes' height matters too (its groups drawn from seed 1).
Grid raisedGrid()
{
    GlibcRandom random(1);
    Grid grid(100, 100, 1.5f, random);
    std::vector<float> spectrum(512, 0.5f);
    grid.updateSpectrum(spectrum.data(), 512);
    return grid;
}

const GridView GRID_VIEWS[] = {
    {"the spectrum scene's first shot", Vector3f(92, 4, 56), Vector3f(86, 1, 52), true, true},
    {"the world's last moment, at floor height", Vector3f(75, 0, 75), Vector3f(78, 1, 78), true, true},
    {"from outside a corner, over the whole floor", Vector3f(-30, 40, -30), Vector3f(74, 0, 74), true, true},
    {"looking away from the floor", Vector3f(-10, 5, -10), Vector3f(-20, 5, -20), true, false},
};
}

class DrawPathsGL : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped())
            return;
        glViewport(0, 0, WIDTH, HEIGHT);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    // What `draw` leaves on a cleared window.
    std::vector<unsigned char> picture(const std::function<void()>& draw)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return readPixels();
    }
};

class GridViewsGL : public DrawPathsGL, public ::testing::WithParamInterface<GridView>
{
};

// Where neighbouring points differ in colour nothing is joined, and the culled picture is exactly
// the whole list's. The grid as the scenes leave it, flat and grey but for its peaks, is sent in
// far fewer segments, and differs from the whole list only on a few edge pixels.
TEST_P(GridViewsGL, OnlyTheChunksInViewAreDrawnAndStraightRunsGoAsOneLine)
{
    const GridView& v = GetParam();
    const Grid grid = raisedGrid();
    std::vector<Point> chequered = grid.getPoints();
    for (std::size_t i = 0; i < chequered.size(); ++i)
        if ((i + i / 100) % 2)
            chequered[i].colour = Colour4(0.7f, 0.5f, 0.3f, 0.7f);
    lookAt(v.eye, v.centre);
    auto whole = [&](const std::vector<Point>& points) {
        return picture([&] {
            LineRenderer lr;
            lr.addIndexedLines(points, grid.getIndices());
            lr.draw(4);
        });
    };
    HeightFieldLines lines;
    const unsigned int segmentsPerChunk = HeightFieldLines::CHUNK_SEGMENTS;

    const std::vector<unsigned char> culled = picture([&] { lines.draw(chequered, grid.getIndices(), 4); });
    EXPECT_EQ(differingPixels(whole(chequered), culled), 0u) << v.name;
    EXPECT_EQ(lines.getDrawnSegments(), lines.getDrawnChunks() * segmentsPerChunk) << v.name << ": nothing joined";
    EXPECT_EQ(litPixels(culled) > 0, v.anyChunkDrawn) << v.name;
    EXPECT_EQ(lines.getChunkCount(), 39600u / (2 * segmentsPerChunk));
    EXPECT_EQ(lines.getDrawnChunks() < lines.getChunkCount(), v.someChunksDropped) << v.name;
    EXPECT_EQ(lines.getDrawnChunks() > 0, v.anyChunkDrawn) << v.name;

    const std::vector<unsigned char> reference = whole(grid.getPoints());
    const std::vector<unsigned char> joined = picture([&] { lines.draw(grid.getPoints(), grid.getIndices(), 4); });
    if (v.anyChunkDrawn)
        EXPECT_LT(lines.getDrawnSegments() * 2, lines.getDrawnChunks() * segmentsPerChunk) << v.name;
    EXPECT_LE(differingPixels(reference, joined), litPixels(reference) / 100) << v.name;
    EXPECT_TRUE(differOnEdgesOnly(reference, joined, WIDTH, HEIGHT)) << v.name;
}

INSTANTIATE_TEST_SUITE_P(Views, GridViewsGL, ::testing::ValuesIn(GRID_VIEWS));

TEST_F(DrawPathsGL, BuffersAreUnboundAfterwardsSoClientArraysStillDraw)
{
    const Grid grid = raisedGrid();
    lookAt(Vector3f(92, 4, 56), Vector3f(86, 1, 52));
    HeightFieldLines lines;
    glLineWidth(8);
    lines.draw(grid.getPoints(), grid.getIndices(), 4);
    GLint arrayBuffer = -1, elementBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(elementBuffer, 0);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 4.0f);

    // A client-side line list right after it reads its own memory.
    const std::vector<unsigned char> after = picture([&] {
        lines.draw(grid.getPoints(), grid.getIndices(), 4);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        LineRenderer lr;
        lr.addIndexedLines(grid.getPoints(), grid.getIndices());
        lr.draw(4);
    });
    const std::vector<unsigned char> plain = picture([&] {
        LineRenderer lr;
        lr.addIndexedLines(grid.getPoints(), grid.getIndices());
        lr.draw(4);
    });
    EXPECT_GT(litPixels(plain), 0u);
    EXPECT_EQ(differingPixels(after, plain), 0u);
}

TEST_F(DrawPathsGL, ABatchOfSolidsIsTheirOwnDrawsOneAfterTheOther)
{
    const Vector3f still(0, 0, 0);
    Cube cube(Vector3f(70, 0.5f, 70), still, GREY, 0.5f, 0);
    Pyramid pyramide(Vector3f(72, 0, 71), still, GREY, 0.5f);
    Sphere sphere(Vector3f(69, 1, 72), still, Colour3(1, 0.5f, 0), 0.5f, 10, 0);
    Sphere behind(Vector3f(40, 1, 40), still, GREY, 0.5f, 10, 0); // behind the eye
    const Solid* solids[] = {&cube, &pyramide, &sphere, &behind};
    lookAt(Vector3f(65.3f, 3.1f, 66.2f), Vector3f(71.7f, 0.4f, 72.9f));

    const std::vector<unsigned char> own = picture([&] {
        for (const Solid* solid : solids)
            solid->draw();
    });
    SolidBatch batch;
    const std::vector<unsigned char> batched = picture([&] {
        const ViewVolume view = ViewVolume::current(Solid::VIEW_MARGIN);
        batch.clear();
        for (const Solid* solid : solids)
            if (solid->mayShow(view))
                batch.add(*solid);
        batch.draw();
    });
    EXPECT_GT(litPixels(own), 100u);
    // Colours interpolate over other plane equations (and the batch of one-colour solids is
    // flat-shaded), so a half-way value may round the other way; and a latitude's second copy,
    // drawn the other way round, may light the odd pixel on its edge.
    EXPECT_LE(differingPixels(own, batched, 1), litPixels(own) / 500);
    // What is drawn next (the grid, in the next frame's first pass) interpolates its colours again.
    GLint shading = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shading);
    EXPECT_EQ(shading, GL_SMOOTH);
    // The sphere behind the eye is left out.
    SolidBatch visible;
    for (const Solid* solid : {static_cast<const Solid*>(&cube), static_cast<const Solid*>(&pyramide), static_cast<const Solid*>(&sphere)})
        visible.add(*solid);
    EXPECT_EQ(batch.getNbPoints(), visible.getNbPoints());
}

TEST_F(DrawPathsGL, TheBatchSendsASpheresLatitudesOnce)
{
    Sphere sphere(Vector3f(0, 0, 0), Vector3f(0, 0, 0), GREY, 0.5f, 10, 0);
    SolidBatch batch;
    batch.add(sphere);
    // Each vertex shared by two cells once, instead of 400 vertices for 200 segments.
    EXPECT_LT(batch.getNbPoints(), 400u / 3);
}

TEST_F(DrawPathsGL, TurnedSolidsArePlacedAsTheMatrixStackPlacesThem)
{
    Pyramid pyramid(Vector3f(70, 0, 70), Vector3f(30, 45, 10), Colour3(1, 1, 1), 0.5f);
    Cube cube(Vector3f(71.5f, 0.5f, 69), Vector3f(-20, 70, 5), GREY, 0.5f, 0);
    const Solid* solids[] = {&pyramid, &cube};
    lookAt(Vector3f(66, 3, 66), Vector3f(71, 0.5f, 71));

    const std::vector<unsigned char> own = picture([&] {
        for (const Solid* solid : solids)
            solid->draw();
    });
    SolidBatch batch;
    const std::vector<unsigned char> batched = picture([&] {
        batch.clear();
        for (const Solid* solid : solids)
            batch.add(*solid);
        batch.draw();
    });
    // The CPU's rounding may move the odd edge pixel, never a line.
    const unsigned int lit = litPixels(own);
    EXPECT_GT(lit, 100u);
    EXPECT_LE(differingPixels(own, batched, 1), lit / 100);
}

TEST_F(DrawPathsGL, ABatchOfFountainsIsTheirOwnDrawsOneAfterTheOther)
{
    Transforms::setProjection(Matrix4::ortho(-3, 3, -1, 4, -10, 10));
    Transforms::setModelView(Matrix4());
    std::vector<std::unique_ptr<DiagonalFountain>> sizeThree;
    sizeThree.push_back(std::make_unique<DiagonalFountain>(Vector3f(-2, 0, 0), Colour4(1, 0.5f, 0, 1), 100, 0.2f));
    sizeThree.push_back(std::make_unique<DiagonalFountain>(Vector3f(-1.9f, 0, 0), Colour4(0, 1, 0.5f, 1), 100, 0.9f));
    for (int step = 0; step < 150; ++step)
    {
        for (const auto& p : sizeThree)
            p->update();
    }

    const std::vector<unsigned char> own = picture([&] {
        beginParticleBlending();
        for (const auto& p : sizeThree)
            p->draw();
        endParticleBlending();
    });
    ParticleBatch batch;
    batch.reserve(300);
    const std::vector<unsigned char> batched = picture([&] {
        beginParticleBlending();
        batch.addAll(sizeThree);
        batch.flush();
        endParticleBlending();
    });
    EXPECT_GT(litPixels(own), 100u);
    EXPECT_EQ(differingPixels(own, batched), 0u);
    EXPECT_EQ(scenePaintPointSize(), 3.0f);
}

// What each path reports holds every pixel it lights (the glow is left out elsewhere), for wide
// lines at any angle, through the near plane and past the sides, for solids and for points; and it
// leaves black out where the geometry is sparse. Drawn into a target larger than the window, so
// that the 16-pixel cells are small against the picture.
TEST_F(DrawPathsGL, WhatEachPathReportsHoldsEveryPixelItLights)
{
    const int width = 480, height = 360;
    testing::internal::CaptureStdout();
    Texture target(width, height);
    FrameBuffer frameBuffer;
    testing::internal::GetCapturedStdout();
    frameBuffer.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target.getID());
    frameBuffer.bind(GL_FRAMEBUFFER);
    glViewport(0, 0, width, height);

    const Grid grid = raisedGrid();
    HeightFieldLines gridLines;
    LineRenderer scattered; // around and through the eye, some far past the sides
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-15.0f, 15.0f);
    for (int k = 0; k < 40; ++k)
        scattered.addLine(Point(Vector3f(coordinate(random), coordinate(random), coordinate(random) - 12.0f), Colour4(1, 1, 1, 1)),
                          Point(Vector3f(coordinate(random), coordinate(random), coordinate(random)), Colour4(1, 1, 1, 1)));
    const Vector3f still(0, 0, 0);
    Cube cube(Vector3f(70, 0.5f, 70), still, GREY, 0.5f, 0);
    Sphere sphere(Vector3f(69, 1, 72), still, Colour3(1, 0.5f, 0), 0.5f, 10, 0);
    DiagonalFountain fountain(Vector3f(0, 0, 0), Colour4(1, 0.5f, 0, 1), 100, 0.2f);
    for (int step = 0; step < 150; ++step)
        fountain.update();

    struct Case
    {
        const char* name;
        std::function<void()> draw;
        float mostCovered; // the share of the target the reports may cover at most
    };
    const Case cases[] = {
        {"the grid, the spectrum scene's first shot", [&] { lookAt(GRID_VIEWS[0].eye, GRID_VIEWS[0].centre); gridLines.draw(grid.getPoints(), grid.getIndices(), 4); }, 1.0f},
        {"the grid at floor height", [&] { lookAt(GRID_VIEWS[1].eye, GRID_VIEWS[1].centre); gridLines.draw(grid.getPoints(), grid.getIndices(), 4); }, 0.7f},
        {"the grid low over its edge", [&] { lookAt(Vector3f(75, 2, -5), Vector3f(75, 1.8f, 5)); gridLines.draw(grid.getPoints(), grid.getIndices(), 4); }, 0.9f},
        {"lines through the near plane", [&] { lookAt(Vector3f(0, 0, 0), Vector3f(0, 0, -1)); scattered.draw(4); }, 0.5f},
        {"solids", [&] {
             lookAt(Vector3f(65.3f, 3.1f, 66.2f), Vector3f(71.7f, 0.4f, 72.9f));
             SolidBatch batch;
             batch.add(cube);
             batch.add(sphere);
             batch.draw();
         }, 0.45f},
        {"a fountain", [&] {
             Transforms::setProjection(Matrix4::ortho(-8, 8, -1, 12, -10, 10));
             Transforms::setModelView(Matrix4());
             ParticleBatch batch;
             batch.add(fountain);
             beginParticleBlending();
             batch.flush();
             endParticleBlending();
         }, 0.05f},
    };
    for (const Case& c : cases)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawnArea::begin(width, height, 0);
        c.draw();
        const std::vector<DrawnArea::Rect> reported = DrawnArea::end();
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;
        int lit = 0, outside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                    continue;
                ++lit;
                bool inside = false;
                for (const DrawnArea::Rect& r : reported)
                    inside = inside || (x >= r.left && x < r.right && y >= r.bottom && y < r.top);
                outside += inside ? 0 : 1;
            }
        long covered = 0;
        for (const DrawnArea::Rect& r : reported)
            covered += static_cast<long>(r.right - r.left) * (r.top - r.bottom);
        EXPECT_GT(lit, 50) << c.name;
        EXPECT_EQ(outside, 0) << c.name << ": lit pixels outside what was reported";
        EXPECT_LE(covered, static_cast<long>(c.mostCovered * width * height)) << c.name << ": black left out";
    }
    FrameBuffer::unbind(GL_FRAMEBUFFER);
    glViewport(0, 0, WIDTH, HEIGHT);
}
