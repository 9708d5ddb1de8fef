#include "3D/ViewVolume.h"

#include "3D/DrawnArea.h"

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

// The smallest rectangle holding every lit cell; left > right when none is lit.
DrawnArea::Rect litBounds()
{
    DrawnArea::Rect bounds{1 << 20, 1 << 20, -1, -1};
    for (const DrawnArea::Rect& r : DrawnArea::rects())
        bounds = {std::min(bounds.left, r.left), std::min(bounds.bottom, r.bottom), std::max(bounds.right, r.right),
                  std::max(bounds.top, r.top)};
    return bounds;
}

// The lit cells' bounds are `expected`, or nothing is lit when expected.right < expected.left.
void expectLitBounds(const DrawnArea::Rect& expected, const char* name)
{
    const DrawnArea::Rect got = litBounds();
    if (expected.right < expected.left)
        EXPECT_TRUE(DrawnArea::rects().empty()) << name << ": from " << got.left << ", " << got.bottom;
    else
        EXPECT_EQ(got, expected) << name << ": " << got.left << ", " << got.bottom << " to " << got.right << ", " << got.top;
}

// What a box may light: its projection (cut at the near plane), widened by the margin, in whole
// cells of 16 pixels.
TEST(ViewVolume, ReportsTheCellsOfWhatItWouldDraw)
{
    struct Case
    {
        const char* name;
        const float* clip;
        float width, height, margin;
        Vector3f low, high;
        DrawnArea::Rect bounds; // right < left: nothing
    };
    const Case cases[] = {
        // x 50 to 150, y 25 to 75
        {"the middle half", IDENTITY, 200, 100, 0, Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0), {48, 16, 160, 80}},
        // x 47 to 153, y 22 to 78
        {"widened by the margin", IDENTITY, 200, 100, 3, Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0), {32, 16, 160, 80}},
        {"above the picture", IDENTITY, 200, 100, 2, Vector3f(0, 1.5f, 0), Vector3f(0, 2, 0), {0, 0, -1, -1}},
        // y from far below up to row 9.5, x at 100
        {"reaching past the bottom", IDENTITY, 200, 100, 0, Vector3f(0, -3, 0), Vector3f(0, -0.81f, 0), {96, 0, 112, 16}},
        // Cut at the near plane (depth 1), where x / w and y / w reach 0.1 and 0.105: x 90 to
        // 110, y 89.5 to 110.5.
        {"from behind the eye into the frustum", PERSPECTIVE, 200, 200, 0, Vector3f(-0.1f, -0.105f, -5),
         Vector3f(0.1f, 0.105f, 5), {80, 80, 112, 112}},
        {"wholly behind the eye", PERSPECTIVE, 200, 200, 5, Vector3f(-0.1f, -0.1f, 1), Vector3f(0.1f, 0.1f, 5), {0, 0, -1, -1}},
    };
    for (const Case& c : cases)
    {
        const ViewVolume view(c.clip, c.width, c.height, c.margin);
        DrawnArea::begin(static_cast<int>(c.width), static_cast<int>(c.height), 0);
        view.reportBox(c.low, c.high);
        expectLitBounds(c.bounds, c.name);
    }
    DrawnArea::end();
}

// A segment is clipped where the renderer clips it (the near plane) and past the widened sides,
// then reported along its length: cells it only passes far from stay dark.
TEST(ViewVolume, ReportsASegmentAlongItsLength)
{
    struct Case
    {
        const char* name;
        const float* clip;
        Vector3f a, b;
        DrawnArea::Rect bounds; // right < left: nothing
    };
    const Case cases[] = {
        // From pixel (50, 50) to (150, 50), 2 on each side: rows 48 to 52.
        {"across the middle", IDENTITY, Vector3f(-0.5f, 0, 0), Vector3f(0.5f, 0, 0), {48, 48, 160, 64}},
        // From (100, 50) far past the right side: kept up to the widened side (x 202).
        {"out of the side", IDENTITY, Vector3f(0, 0, 0), Vector3f(50, 0, 0), {96, 48, 200, 64}},
        {"beside the picture", IDENTITY, Vector3f(1.1f, -1, 0), Vector3f(1.1f, 1, 0), {0, 0, -1, -1}},
        // From depth 5, pixel (80, 100), to behind the eye: cut at depth 1, where x / w = 1 / 3
        // (pixel 133.3).
        {"through the near plane", PERSPECTIVE, Vector3f(-1, 0, -5), Vector3f(1, 0, 1), {64, 96, 144, 112}},
        {"behind the eye", PERSPECTIVE, Vector3f(-1, 0, 0.5f), Vector3f(1, 0, 2), {0, 0, -1, -1}},
    };
    for (const Case& c : cases)
    {
        const float height = c.clip == IDENTITY ? VIEW_HEIGHT : VIEW_WIDTH;
        const ViewVolume view(c.clip, VIEW_WIDTH, height, 2);
        DrawnArea::begin(static_cast<int>(VIEW_WIDTH), static_cast<int>(height), 0);
        view.reportSegment(c.a, c.b);
        expectLitBounds(c.bounds, c.name);
    }
    DrawnArea::end();
}

TEST(ViewVolume, ReportsPointsWithTheirMargin)
{
    DrawnArea::begin(200, 100, 0);
    const ViewVolume view(IDENTITY, VIEW_WIDTH, VIEW_HEIGHT, 2);
    view.reportPoint(Vector3f(0.3f, 0, 0)); // pixel (130, 50): 128 to 132, 48 to 52
    EXPECT_EQ(litBounds(), (DrawnArea::Rect{128, 48, 144, 64}));
    view.reportPoint(Vector3f(-0.5f, 0, -3)); // nearer than the near plane: nothing
    EXPECT_EQ(litBounds(), (DrawnArea::Rect{128, 48, 144, 64}));
    DrawnArea::end();
}
