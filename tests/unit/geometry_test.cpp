#include "3D/LineRenderer.h"
#include "3D/Point.h"
#include "Utils/MathUtils.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace
{
Point at(float x)
{
    return Point(Vector3f(x, 0, 0), Colour4(1, 1, 1, 1));
}

std::vector<Point> points(int count)
{
    std::vector<Point> list;
    for (int i = 0; i < count; ++i)
        list.push_back(at(float(i)));
    return list;
}
}

// OpenGL reads a line list's vertices as one float array: x, y, z, r, g, b, a per point, point
// after point, with nothing in between.
TEST(Point, ALineListIsReadAsSevenFloatsPerPointInOrder)
{
    LineRenderer lr;
    lr.addLine(Point(Vector3f(1, 2, 3), Colour4(0.1f, 0.2f, 0.3f, 0.4f)),
               Point(Vector3f(4, 5, 6), Colour4(0.5f, 0.6f, 0.7f, 0.8f)));
    // Walks from the first x across both points as one array of 2 x 7 = 14 floats. That holds only
    // while a point has no padding and no further member, and while position comes before colour.
    const float* floats = &lr.getVertices().front().position.x;
    const std::vector<float> expected = {1, 2, 3, 0.1f, 0.2f, 0.3f, 0.4f, 4, 5, 6, 0.5f, 0.6f, 0.7f, 0.8f};
    EXPECT_EQ(std::vector<float>(floats, floats + 14), expected);
}

TEST(Point, DefaultsAreOpaqueBlackAtTheOrigin)
{
    const Point p;
    EXPECT_EQ(p.position.x, 0.0f);
    EXPECT_EQ(p.position.z, 0.0f);
    EXPECT_EQ(p.colour.r, 0.0f);
    EXPECT_EQ(p.colour.a, 1.0f);
    EXPECT_EQ(Colour4().a, 1.0f);
    EXPECT_EQ(Colour4(Vector3f(0.1f, 0.2f, 0.3f)).a, 1.0f);
}

TEST(Vector, ColourAndGeometricNamesShareStorage)
{
    Colour4 c(0.1f, 0.2f, 0.3f, 0.4f);
    // Writes through the colour name and reads through the geometric one: r must be the same
    // storage as x, and a the same as w.
    c.r = 0.9f;
    EXPECT_EQ(c.x, 0.9f);
    EXPECT_EQ(c.w, 0.4f);
    std::ostringstream out;
    out << Vector3f(6, 6, 0.5f);
    EXPECT_EQ(out.str(), "X: 6 Y: 6 Z: 0.5");
}

TEST(MathUtils, DegToRanTurnsDegreesIntoRadians)
{
    struct Case
    {
        float degrees;
        float radians;
    };
    const Case cases[] = {{0.0f, 0.0f},          {90.0f, 1.5707963f}, {180.0f, 3.1415927f},
                          {-45.0f, -0.7853982f}, {360.0f, 6.2831853f}, {0.5f, 0.0087266463f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MathUtils::degToRad(c.degrees), c.radians) << c.degrees << " degrees";
}

TEST(MathUtils, LerpMovesTheFractionOfTheWayAlphaIncluded)
{
    // A tenth of the way from 0 to 0.5 is 0.05 for green, and alpha goes from 0 to 0.1 like the
    // other channels.
    const Colour4 c = MathUtils::lerp(Colour4(0, 0, 0, 0), Colour4(1, 0.5f, 0, 1), 0.1f);
    EXPECT_FLOAT_EQ(c.r, 0.1f);
    EXPECT_FLOAT_EQ(c.g, 0.05f);
    EXPECT_FLOAT_EQ(c.a, 0.1f);
    EXPECT_FLOAT_EQ(MathUtils::lerp(Vector3f(0, 0, 0), Vector3f(2, 0, 0), 1.5f).x, 3.0f); // no clamping
}

TEST(LineRenderer, IndexedMeshesAreOffsetByTheVerticesAlreadyThere)
{
    LineRenderer lr;
    lr.addLines(points(4)); // 4 vertices, indices 0..3
    lr.addLine(at(9), at(10));
    // Six vertices are already stored (4 + 2), so the mesh's own 0, 1, 1, 2 must be stored as 6,
    // 7, 7, 8.
    lr.addLines(points(3), {0, 1, 1, 2});
    EXPECT_EQ(lr.getNbPoints(), 9u);
    EXPECT_EQ(lr.getIndices(), (std::vector<unsigned int>{0, 1, 2, 3, 4, 5, 6, 7, 7, 8}));
}

TEST(LineRenderer, OddPairListDropsTheLastPointWithOneWarning)
{
    LineRenderer lr;
    lr.addLines(points(2));
    // Capture starts after the even list has been added, so the expected text is the output of the
    // odd list alone.
    testing::internal::CaptureStdout();
    lr.addLines(points(5));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: You are trying to add a odd number to the LineRenderer (last point truncated)\n");
    // Of the five points four are kept, giving 2 + 4 = 6, and the last one stored is at x = 3.
    EXPECT_EQ(lr.getNbPoints(), 6u);
    EXPECT_EQ(lr.getIndices(), (std::vector<unsigned int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(lr.getVertices().back().position.x, 3.0f);
}

TEST(LineRenderer, ClearKeepsStorageSoRefillingDoesNotMove)
{
    LineRenderer lr;
    lr.addLines(points(100), std::vector<unsigned int>(100, 0));
    // The address is compared after the refill; it stays equal only if clear() leaves the vector's
    // capacity alone and the same 100 points fit in it again.
    const Point* storage = lr.getVertices().data();
    lr.clear();
    EXPECT_EQ(lr.getNbPoints(), 0u);
    EXPECT_EQ(lr.getNbIndices(), 0u);
    lr.addLines(points(100), std::vector<unsigned int>(100, 0));
    EXPECT_EQ(lr.getVertices().data(), storage);
}
