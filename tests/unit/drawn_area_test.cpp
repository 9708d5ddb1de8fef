#include "3D/DrawnArea.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
bool covers(const std::vector<DrawnArea::Rect>& rects, int x, int y)
{
    for (const DrawnArea::Rect& r : rects)
        if (x >= r.left && x < r.right && y >= r.bottom && y < r.top)
            return true;
    return false;
}

int coveredPixels(const std::vector<DrawnArea::Rect>& rects)
{
    int total = 0;
    for (const DrawnArea::Rect& r : rects)
        total += (r.right - r.left) * (r.top - r.bottom);
    return total;
}
}

// The cells come back as rectangles that cover each marked cell once: a tall box is one
// rectangle, an L two, and a target that is not a whole number of cells is not overrun.
TEST(DrawnArea, GivesTheMarkedCellsAsRectanglesThatDoNotOverlap)
{
    DrawnArea::begin(100, 50, 0);
    EXPECT_TRUE(DrawnArea::rects().empty()) << "nothing drawn yet";
    DrawnArea::addBox(20, 2, 30, 40); // cells 1, rows 0 to 2
    ASSERT_EQ(DrawnArea::rects().size(), 1u);
    EXPECT_EQ(DrawnArea::rects()[0], (DrawnArea::Rect{16, 0, 32, 48}));
    DrawnArea::addBox(40, 5, 99, 10); // cells 2 to 6 of row 0
    const std::vector<DrawnArea::Rect> rects = DrawnArea::rects();
    EXPECT_EQ(coveredPixels(rects), 16 * 48 + (100 - 32) * 16) << "each cell once, clipped at the right";
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const bool marked = (x >= 16 && x < 32 && y < 48) || (x >= 32 && y < 16);
            ASSERT_EQ(covers(rects, x, y), marked) << "pixel " << x << ", " << y;
        }
    DrawnArea::addBox(90, 45, 500, 500); // clipped to the target
    EXPECT_TRUE(covers(DrawnArea::rects(), 99, 49));
    EXPECT_EQ(DrawnArea::rects().back().top, 50);
    DrawnArea::end();
}

// A diagonal line lights a band along it; the corners of its bounding box stay dark.
TEST(DrawnArea, ASegmentMarksTheCellsAlongIt)
{
    DrawnArea::begin(160, 160, 0);
    DrawnArea::addSegment(0, 0, 159, 159, 2);
    const std::vector<DrawnArea::Rect>& rects = DrawnArea::rects();
    for (int k = 0; k < 160; k += 5)
        EXPECT_TRUE(covers(rects, k, k)) << "on the line at " << k;
    EXPECT_FALSE(covers(rects, 150, 5)) << "bottom right";
    EXPECT_FALSE(covers(rects, 5, 150)) << "top left";
    EXPECT_LT(coveredPixels(rects), 160 * 160 / 3);
    // Within the half width of a cell's border, the next cell is lit too: row 31 at x 33.
    DrawnArea::begin(160, 160, 0);
    DrawnArea::addSegment(33, 31, 120, 31, 2);
    EXPECT_TRUE(covers(DrawnArea::rects(), 40, 32)) << "the row above";
    EXPECT_TRUE(covers(DrawnArea::rects(), 20, 20)) << "the cell left of the start";
    EXPECT_FALSE(covers(DrawnArea::rects(), 40, 48));
    DrawnArea::end();
}

// The reach that begin() gives widens every kind of report.
TEST(DrawnArea, WidensEveryReportByTheReach)
{
    struct Case
    {
        const char* name;
        float reach;
        bool lit; // pixel (60, 80): 20 left of the report at x 80
    };
    const Case cases[] = {{"without a reach", 0, false}, {"within the reach", 21, true}};
    for (const Case& c : cases)
    {
        DrawnArea::begin(160, 160, c.reach);
        DrawnArea::addBox(80, 80, 81, 81);
        EXPECT_EQ(covers(DrawnArea::rects(), 60, 80), c.lit) << "box, " << c.name;
        DrawnArea::begin(160, 160, c.reach);
        DrawnArea::addSegment(80, 40, 80, 120, 0);
        EXPECT_EQ(covers(DrawnArea::rects(), 60, 80), c.lit) << "segment, " << c.name;
    }
    DrawnArea::end();
}

// What cannot be placed lights everything it might: the whole target for NaN, the bounding box
// for a segment far outside the target.
TEST(DrawnArea, TakesTheWorstForWhatItCannotPlace)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    DrawnArea::begin(64, 64, 0);
    DrawnArea::addSegment(10, 10, nan, 20, 2);
    EXPECT_EQ(coveredPixels(DrawnArea::rects()), 64 * 64) << "NaN";
    DrawnArea::begin(64, 64, 0);
    DrawnArea::addSegment(-1e9f, 30, 1e9f, 31, 2);
    EXPECT_TRUE(covers(DrawnArea::rects(), 0, 30));
    EXPECT_TRUE(covers(DrawnArea::rects(), 63, 31));
    EXPECT_FALSE(covers(DrawnArea::rects(), 10, 60));
    DrawnArea::begin(64, 64, 0);
    DrawnArea::addAll();
    ASSERT_EQ(DrawnArea::rects().size(), 1u);
    EXPECT_EQ(DrawnArea::rects()[0], (DrawnArea::Rect{0, 0, 64, 64}));
    DrawnArea::end();
}

TEST(DrawnArea, IgnoresReportsOutsideAGathering)
{
    DrawnArea::begin(64, 64, 0);
    DrawnArea::addBox(1, 1, 2, 2);
    const std::vector<DrawnArea::Rect>& gathered = DrawnArea::end();
    ASSERT_EQ(gathered.size(), 1u) << "what end() returns outlives the gathering";
    EXPECT_FALSE(DrawnArea::gathering()) << "the paths may skip their reports now";
    DrawnArea::addBox(10, 10, 20, 20);
    DrawnArea::addAll();
    EXPECT_TRUE(DrawnArea::rects().empty());
    EXPECT_EQ(gathered.size(), 1u);
}

// Most of the rows they span lit: those rows whole, one rectangle cheaper to fill than many.
TEST(DrawnArea, GivesTheRowsWholeWhenMostOfThemIsLit)
{
    DrawnArea::begin(160, 160, 0);
    DrawnArea::addBox(0, 20, 140, 70); // 9 cells of 10 in rows 1 to 4
    ASSERT_EQ(DrawnArea::rects().size(), 1u);
    EXPECT_EQ(DrawnArea::rects()[0], (DrawnArea::Rect{0, 16, 160, 80}));
    DrawnArea::addBox(0, 100, 10, 110); // rows 1 to 6 spanned, far less of them lit
    EXPECT_EQ(DrawnArea::rects().size(), 2u);
    EXPECT_FALSE(covers(DrawnArea::rects(), 150, 20));
    DrawnArea::end();
}
