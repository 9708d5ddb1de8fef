// Which segments of a line list the grid's draw path sends as one: runs that go on straight,
// at one height, in one colour.
#include "3D/HeightFieldLines.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const Colour4 GREY(0.46f, 0.46f, 0.46f, 0.7f);
const Colour4 WHITE(1.0f, 1.0f, 1.0f, 0.7f);

// Two rows of five points, one unit apart along x (row 0 at z = 0, row 1 at z = 1): point
// k of row r has index r * 5 + k.
std::vector<Point> twoRows()
{
    std::vector<Point> points;
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 5; ++k)
            points.emplace_back(Vector3f(static_cast<float>(k), 0.0f, static_cast<float>(r)), GREY);
    return points;
}

struct Case
{
    const char* name;
    std::vector<unsigned int> indices;
    void (*change)(std::vector<Point>&);
    std::vector<unsigned int> expected;
};

void none(std::vector<Point>&) {}
void raiseMiddle(std::vector<Point>& p) { p[2].position.y = 0.5f; }
void whitenMiddle(std::vector<Point>& p) { p[2].colour = WHITE; }
void fadeMiddle(std::vector<Point>& p) { p[2].colour.a = 0.5f; }
void raiseRow(std::vector<Point>& p)
{
    for (int k = 0; k < 5; ++k)
        p[k].position.y = 2.0f;
}

const std::vector<unsigned int> ROW = {0, 1, 1, 2, 2, 3, 3, 4};

const Case CASES[] = {
    {"a flat row in one colour", ROW, none, {0, 4}},
    {"a flat row lifted as a whole", ROW, raiseRow, {0, 4}},
    {"a raised point: the segments on either side of it stay apart", ROW, raiseMiddle, {0, 1, 1, 2, 2, 3, 3, 4}},
    {"a point of another colour", ROW, whitenMiddle, {0, 1, 1, 2, 2, 3, 3, 4}},
    {"a point of another alpha", ROW, fadeMiddle, {0, 1, 1, 2, 2, 3, 3, 4}},
    {"the end of a row and the start of the next", {2, 3, 3, 4, 5, 6, 6, 7}, none, {2, 4, 5, 7}},
    {"a turn from x to z", {0, 1, 1, 6}, none, {0, 1, 1, 6}},
    {"back along the same line", {1, 2, 2, 1}, none, {1, 2, 2, 1}},
    {"a segment that starts elsewhere", {0, 1, 2, 3}, none, {0, 1, 2, 3}},
    {"a single segment", {3, 4}, none, {3, 4}},
    {"nothing", {}, none, {}},
};
}

TEST(StraightRuns, JoinOnlySegmentsThatGoOnStraightAtOneHeightInOneColour)
{
    for (const Case& c : CASES)
    {
        std::vector<Point> points = twoRows();
        c.change(points);
        std::vector<unsigned int> out = {9, 9}; // what was there before stays
        HeightFieldLines::joinStraightRuns(points, c.indices.data(), c.indices.size(), out);
        std::vector<unsigned int> expected = {9, 9};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << c.name;
    }
}

// A run never reaches back into what the caller had appended before.
TEST(StraightRuns, ARunStartsAfterWhatWasAlreadyThere)
{
    const std::vector<Point> points = twoRows();
    std::vector<unsigned int> out = {0, 1};
    const std::vector<unsigned int> next = {1, 2, 2, 3};
    HeightFieldLines::joinStraightRuns(points, next.data(), next.size(), out);
    EXPECT_EQ(out, (std::vector<unsigned int>{0, 1, 1, 3}));
}
