#include "3D/ViewVolume.h"

#include "3D/DrawnRows.h"

#include <gtest/gtest.h>

namespace
{
// Clip = world: the visible region is the cube -1..1 on every axis.
const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// A 200 x 100 viewport: one pixel is 0.01 wide and 0.02 high in clip units.
const float VIEW_WIDTH = 200.0f;
const float VIEW_HEIGHT = 100.0f;

// gluPerspective(90, 1, 1, 10) looking down -z.
const float PERSPECTIVE[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -11.0f / 9.0f, -1, 0, 0, -20.0f / 9.0f, 0};

struct BoxCase
{
    const char* name;
    Vector3f low, high;
    float marginPixels;
    bool mayShow;
};

const BoxCase BOX_CASES[] = {
    {"inside", Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, 0.5f, 0.5f), 0, true},
    {"around the whole volume", Vector3f(-5, -5, -5), Vector3f(5, 5, 5), 0, true},
    {"crossing one side", Vector3f(0.9f, 0, 0), Vector3f(1.5f, 0.1f, 0.1f), 0, true},
    {"past the right side", Vector3f(1.05f, 0, 0), Vector3f(2, 0.1f, 0.1f), 0, false},
    {"past the right side, within a 6-pixel margin", Vector3f(1.05f, 0, 0), Vector3f(2, 0.1f, 0.1f), 6, true},
    {"past the right side, beyond a 4-pixel margin", Vector3f(1.05f, 0, 0), Vector3f(2, 0.1f, 0.1f), 4, false},
    {"above the top, within a 3-pixel margin", Vector3f(0, 1.05f, 0), Vector3f(0.1f, 2, 0.1f), 3, true},
    {"above the top, beyond a 2-pixel margin", Vector3f(0, 1.05f, 0), Vector3f(0.1f, 2, 0.1f), 2, false},
    // Lines are clipped exactly in depth: no margin there.
    {"behind the far plane, whatever the margin", Vector3f(0, 0, 1.01f), Vector3f(0.1f, 0.1f, 2), 50, false},
    {"in front of the near plane", Vector3f(0, 0, -2), Vector3f(0.1f, 0.1f, -1.01f), 50, false},
};

class ViewVolumeBox : public ::testing::TestWithParam<BoxCase>
{
};
}

TEST_P(ViewVolumeBox, KeepsWhatMayLightAPixelAndDropsWhatCannot)
{
    const BoxCase& c = GetParam();
    const ViewVolume view(IDENTITY, VIEW_WIDTH, VIEW_HEIGHT, c.marginPixels);
    EXPECT_EQ(view.mayShowBox(c.low, c.high), c.mayShow) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewVolumeBox, ::testing::ValuesIn(BOX_CASES));

TEST(ViewVolume, BallsAreKeptWhileTheyReachIntoTheVolume)
{
    const ViewVolume view(IDENTITY, VIEW_WIDTH, VIEW_HEIGHT, 0);
    EXPECT_TRUE(view.mayShowSphere(Vector3f(0, 0, 0), 0.1f));
    EXPECT_TRUE(view.mayShowSphere(Vector3f(1.4f, 0, 0), 0.5f));
    EXPECT_FALSE(view.mayShowSphere(Vector3f(1.6f, 0, 0), 0.5f));
    EXPECT_FALSE(view.mayShowSphere(Vector3f(0, -1.6f, 0), 0.5f));
}

TEST(ViewVolume, APerspectiveKeepsItsFrustumAndDropsWhatIsBehindTheEye)
{
    const ViewVolume view(PERSPECTIVE, VIEW_WIDTH, VIEW_WIDTH, 0);
    EXPECT_TRUE(view.mayShowSphere(Vector3f(0, 0, -5), 0.1f));
    EXPECT_TRUE(view.mayShowSphere(Vector3f(4.5f, 0, -5), 0.1f)); // 90 degrees: x up to 5 at depth 5
    EXPECT_FALSE(view.mayShowSphere(Vector3f(6, 0, -5), 0.1f));
    EXPECT_FALSE(view.mayShowSphere(Vector3f(0, 0, 5), 1.0f));  // behind the eye
    EXPECT_FALSE(view.mayShowSphere(Vector3f(0, 0, -12), 1.0f)); // past the far plane
    // A long box from behind the eye to the middle of the frustum is kept.
    EXPECT_TRUE(view.mayShowBox(Vector3f(-0.1f, -0.1f, -5), Vector3f(0.1f, 0.1f, 5)));
}

// The rows a box may light: its projection (cut at the near plane), widened by the margin.
TEST(ViewVolume, ReportsTheRowsOfWhatItWouldDraw)
{
    struct Case
    {
        const char* name;
        const float* clip;
        float height, margin;
        Vector3f low, high;
        int first, last; // last < first: nothing
    };
    const Case cases[] = {
        {"the middle half", IDENTITY, 100, 0, Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0), 25, 75},
        {"widened by the margin", IDENTITY, 100, 3, Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0), 22, 78},
        {"a fraction of a row covers it whole", IDENTITY, 100, 0, Vector3f(0, 0.101f, 0), Vector3f(0, 0.119f, 0), 55, 56},
        {"above the picture", IDENTITY, 100, 2, Vector3f(0, 1.5f, 0), Vector3f(0, 2, 0), 0, -1},
        {"reaching past the bottom", IDENTITY, 100, 0, Vector3f(0, -3, 0), Vector3f(0, -0.81f, 0), 0, 10},
        // Cut at the near plane (depth 1), where y / w reaches 0.105: rows 89.5 to 110.5.
        {"from behind the eye into the frustum", PERSPECTIVE, 200, 0, Vector3f(-0.1f, -0.105f, -5), Vector3f(0.1f, 0.105f, 5), 89, 111},
        {"wholly behind the eye", PERSPECTIVE, 200, 5, Vector3f(-0.1f, -0.1f, 1), Vector3f(0.1f, 0.1f, 5), 0, -1},
    };
    for (const Case& c : cases)
    {
        const ViewVolume view(c.clip, VIEW_WIDTH, c.height, c.margin);
        DrawnRows::begin(static_cast<int>(c.height));
        view.reportRowsOfBox(c.low, c.high);
        const DrawnRows::Range rows = DrawnRows::range();
        if (c.last < c.first)
        {
            EXPECT_TRUE(rows.empty()) << c.name << ": " << rows.first << " to " << rows.last;
            continue;
        }
        EXPECT_EQ(rows.first, c.first) << c.name;
        EXPECT_EQ(rows.last, c.last) << c.name;
    }
}

TEST(DrawnRows, GathersWhatThePathsReportWithinTheTarget)
{
    DrawnRows::begin(100);
    EXPECT_TRUE(DrawnRows::range().empty()) << "nothing drawn yet";
    const ViewVolume view(IDENTITY, VIEW_WIDTH, VIEW_HEIGHT, 2);
    view.reportRowsOfPoint(Vector3f(0.3f, 0, 0));
    EXPECT_EQ(DrawnRows::range().first, 48);
    EXPECT_EQ(DrawnRows::range().last, 52);
    view.reportRowsOfPoint(Vector3f(0, -0.61f, 0)); // row 19.5
    EXPECT_EQ(DrawnRows::range().first, 17) << "the union of the reports";
    EXPECT_EQ(DrawnRows::range().last, 52);
    view.reportRowsOfPoint(Vector3f(0, 0, 3)); // behind the near plane: nothing
    EXPECT_EQ(DrawnRows::range().last, 52);
    DrawnRows::addAll();
    EXPECT_EQ(DrawnRows::range().first, 0);
    EXPECT_EQ(DrawnRows::range().last, 99);
    const DrawnRows::Range gathered = DrawnRows::end();
    EXPECT_EQ(gathered.last, 99);
    EXPECT_FALSE(DrawnRows::gathering()) << "the paths may skip their rows now";
    DrawnRows::addRows(10, 20);
    EXPECT_TRUE(DrawnRows::range().empty()) << "reports outside a gathering are ignored";
}
