#include "Objects/Cube.h"
#include "Objects/Pyramid.h"
#include "Objects/Sphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
const Colour3 GREY(117 / 255.0f, 117 / 255.0f, 117 / 255.0f);
const Vector3f ORIGIN(0, 0, 0);

float length(const Vector3f& v)
{
    return std::sqrt(v.dot(v));
}

// Smallest and largest coordinate of every vertex on each axis.
struct Extents
{
    Vector3f low;
    Vector3f high;
};

// Starts from the first vertex instead of zero, so a mesh lying wholly on one side of the origin
// still gets its true bounds. An empty mesh makes at(0) throw.
Extents extentsOf(const LineRenderer& renderer)
{
    const std::vector<Point>& vertices = renderer.getVertices();
    Extents e{vertices.at(0).position, vertices.at(0).position};
    for (const Point& p : vertices)
    {
        e.low = Vector3f(std::min(e.low.x, p.position.x), std::min(e.low.y, p.position.y),
                         std::min(e.low.z, p.position.z));
        e.high = Vector3f(std::max(e.high.x, p.position.x), std::max(e.high.y, p.position.y),
                          std::max(e.high.z, p.position.z));
    }
    return e;
}

// An empty mesh would pass without a single check, so callers assert the number of points first.
// Alpha must be 1 for each vertex.
void expectAllColoured(const LineRenderer& renderer, const Colour3& colour)
{
    for (const Point& p : renderer.getVertices())
    {
        EXPECT_FLOAT_EQ(p.colour.r, colour.r);
        EXPECT_FLOAT_EQ(p.colour.g, colour.g);
        EXPECT_FLOAT_EQ(p.colour.b, colour.b);
        EXPECT_FLOAT_EQ(p.colour.a, 1.0f);
    }
}

// Segment s uses indices 2s and 2s + 1, so segment 3 reads entries 6 and 7. The result runs from
// the first end to the second, and at() throws if either list is too short.
Vector3f segmentVector(const LineRenderer& renderer, unsigned int segment)
{
    const std::vector<Point>& v = renderer.getVertices();
    const std::vector<unsigned int>& i = renderer.getIndices();
    return v.at(i.at(2 * segment + 1)).position - v.at(i.at(2 * segment)).position;
}
}

TEST(Cube, OfScaleHalfSpansMinusHalfToHalfWithTwelveUnitEdges)
{
    const Cube cube(Vector3f(3, 4, 5), ORIGIN, GREY, 0.5f, 0.0f);
    const LineRenderer& r = cube.getRenderer();
    ASSERT_EQ(r.getNbPoints(), 8u);
    ASSERT_EQ(r.getNbIndices(), 24u);
    for (const Point& p : r.getVertices())
    {
        EXPECT_FLOAT_EQ(std::fabs(p.position.x), 0.5f);
        EXPECT_FLOAT_EQ(std::fabs(p.position.y), 0.5f);
        EXPECT_FLOAT_EQ(std::fabs(p.position.z), 0.5f);
    }
    // Vertex k is +s on the axes whose bit is set in k.
    EXPECT_FLOAT_EQ(r.getVertices()[0].position.x, -0.5f);
    // 6 is binary 110: the x bit is clear and the y and z bits are set, giving (-0.5, 0.5, 0.5).
    EXPECT_FLOAT_EQ(r.getVertices()[6].position.x, -0.5f);
    EXPECT_FLOAT_EQ(r.getVertices()[6].position.y, 0.5f);
    EXPECT_FLOAT_EQ(r.getVertices()[6].position.z, 0.5f);
    // Twelve distinct pairs, each of length 1, exclude diagonals, since the diagonal of a face
    // would measure about 1.414.
    std::set<std::pair<unsigned int, unsigned int>> edges;
    for (unsigned int s = 0; s < 12; ++s)
    {
        EXPECT_FLOAT_EQ(length(segmentVector(r, s)), 1.0f) << "edge " << s;
        edges.insert({r.getIndices()[2 * s], r.getIndices()[2 * s + 1]});
    }
    EXPECT_EQ(edges.size(), 12u);
    expectAllColoured(r, GREY);
    EXPECT_TRUE(cube.isOneColour()); // so a batch of solids may be drawn flat-shaded
    // Geometry is local: the position is only applied when drawing.
    EXPECT_FLOAT_EQ(cube.getPosition().z, 5.0f);
}

TEST(Pyramid, OfScaleHalfHasItsBaseAtMinusHalfAndItsApexAtThreeQuarters)
{
    const Pyramid pyramide(ORIGIN, ORIGIN, GREY, 0.5f);
    const LineRenderer& r = pyramide.getRenderer();
    ASSERT_EQ(r.getNbPoints(), 5u);
    ASSERT_EQ(r.getNbIndices(), 16u);
    const Extents e = extentsOf(r);
    EXPECT_FLOAT_EQ(e.low.y, -0.5f);
    EXPECT_FLOAT_EQ(e.high.y, 0.75f);
    EXPECT_FLOAT_EQ(e.low.x, -0.5f);
    EXPECT_FLOAT_EQ(e.high.x, 0.5f);
    EXPECT_FLOAT_EQ(e.low.z, -0.5f);
    EXPECT_FLOAT_EQ(e.high.z, 0.5f);
    for (unsigned int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(r.getVertices()[k].position.y, -0.5f);
    const Vector3f apex = r.getVertices()[4].position;
    EXPECT_FLOAT_EQ(apex.x, 0.0f);
    EXPECT_FLOAT_EQ(apex.z, 0.0f);
    // Four base sides of length 1 and four slanted edges up to the apex.
    unsigned int baseSides = 0;
    unsigned int toApex = 0;
    for (unsigned int s = 0; s < 8; ++s)
    {
        const unsigned int a = r.getIndices()[2 * s];
        const unsigned int b = r.getIndices()[2 * s + 1];
        if (a == 4 || b == 4)
            ++toApex;
        else if (std::fabs(length(segmentVector(r, s)) - 1.0f) < 1e-6f)
            ++baseSides;
    }
    EXPECT_EQ(baseSides, 4u);
    EXPECT_EQ(toApex, 4u);
    expectAllColoured(r, GREY);
    EXPECT_TRUE(pyramide.isOneColour());
}

// Ten rows of ten cells with four vertices each make 400 vertices, and two arcs per cell make 200
// segments. Rows are 18 degrees high, so their borders run from -90 to 90 in steps of 18.
TEST(Sphere, OfTenCellsHoldsFourHundredVerticesAndTwoHundredLatitudeArcs)
{
    const float radius = 0.5f;
    const Sphere sphere(ORIGIN, ORIGIN, GREY, radius, 10, 0.0f);
    const LineRenderer& r = sphere.getRenderer();
    ASSERT_EQ(r.getNbPoints(), 400u);
    ASSERT_EQ(r.getNbIndices(), 400u);
    for (const Point& p : r.getVertices())
        EXPECT_NEAR(length(p.position), radius, 1e-6f);

    // Arcs at the poles shrink to a point and are skipped by the length check, which leaves nine
    // latitudes. Neighbouring rows share a border, and the set merges the two. Rounding to whole
    // degrees hides float error in the arcsine.
    std::set<long> latitudes; // degrees of every arc with a length
    for (unsigned int s = 0; s < 200; ++s)
    {
        const Vector3f& a = r.getVertices()[r.getIndices()[2 * s]].position;
        const Vector3f d = segmentVector(r, s);
        EXPECT_FLOAT_EQ(d.z, 0.0f) << "segment " << s << " leaves its latitude";
        if (length(d) > 1e-4f)
            latitudes.insert(std::lround(std::asin(a.z / radius) * 180.0 / 3.14159265));
    }
    EXPECT_EQ(latitudes, (std::set<long>{-72, -54, -36, -18, 0, 18, 36, 54, 72}));
    expectAllColoured(r, GREY);
    EXPECT_TRUE(sphere.isOneColour());
}

// With radius 2 and four cells per row, the upper arc lies at -45 degrees, where both the circle's
// radius and the depth are 2 * cos(45) = 1.41421. It runs from (1.41421, 0, -1.41421) to (0,
// 1.41421, -1.41421), and the lower arc collapses onto the pole at z = -2.
TEST(Sphere, FirstCellStartsWithItsUpperArcThenItsLowerArc)
{
    const Sphere sphere(ORIGIN, ORIGIN, GREY, 2.0f, 4, 0.0f);
    const std::vector<Point>& v = sphere.getRenderer().getVertices();
    ASSERT_EQ(v.size(), 64u);
    // Row 0 spans latitudes -90 to -45, cell 0 longitudes 0 to 90.
    const float c = static_cast<float>(2.0 * std::cos(-45 * 3.14159265 / 180));
    EXPECT_NEAR(v[0].position.x, c, 1e-6f);
    EXPECT_NEAR(v[0].position.z, -c, 1e-6f);
    EXPECT_NEAR(v[1].position.y, c, 1e-6f);
    EXPECT_NEAR(v[1].position.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v[2].position.z, -2.0f, 1e-6f);
    EXPECT_NEAR(v[3].position.z, -2.0f, 1e-6f);
}

template <typename T>
struct Rising : ::testing::Test
{
    // Declared without a general definition because the constructors take different arguments. A
    // type added to RisingKinds needs its own specialisation, placed before the typed test, or the
    // program will not link.
    static T make(const Vector3f& position);
};
template <>
Cube Rising<Cube>::make(const Vector3f& position)
{
    return Cube(position, ORIGIN, GREY, 0.5f, 0.0f);
}
template <>
Pyramid Rising<Pyramid>::make(const Vector3f& position)
{
    return Pyramid(position, ORIGIN, GREY, 0.5f);
}
template <>
Sphere Rising<Sphere>::make(const Vector3f& position)
{
    return Sphere(position, ORIGIN, GREY, 0.5f, 10, 0.0f);
}
using RisingKinds = ::testing::Types<Cube, Pyramid, Sphere>;
TYPED_TEST_SUITE(Rising, RisingKinds);

// While active, a solid rises 0.05 per update; inactive updates leave it in place, and switching
// it off keeps the height reached.
TYPED_TEST(Rising, StaysPutUntilActiveThenRisesByAFiftiethEachUpdate)
{
    TypeParam solid = TestFixture::make(Vector3f(10, 1, 20));
    EXPECT_FALSE(solid.getActive());
    for (int i = 0; i < 7; ++i)
        solid.update();
    EXPECT_FLOAT_EQ(solid.getPosition().y, 1.0f);

    solid.setActive(true);
    EXPECT_TRUE(solid.getActive());
    solid.update();
    EXPECT_FLOAT_EQ(solid.getPosition().y, 1.05f);
    // Starts at 1 because one active update has already run. 400 updates in all give 1 + 400 *
    // 0.05 = 21, and the tolerance allows for rounding added up over the steps.
    for (int i = 1; i < 400; ++i)
        solid.update();
    EXPECT_NEAR(solid.getPosition().y, 21.0f, 1e-3f);
    EXPECT_FLOAT_EQ(solid.getPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(solid.getPosition().z, 20.0f);
    EXPECT_FLOAT_EQ(solid.getRotation().x, 0.0f);

    solid.setActive(false);
    const float stopped = solid.getPosition().y;
    solid.update();
    EXPECT_FLOAT_EQ(solid.getPosition().y, stopped);
}
