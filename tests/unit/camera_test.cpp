#include "3D/Camera/LookAtCamera.h"
#include "3D/Camera/LinearCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void expectAt(const Vector3f& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// A trip of 2000 ms whose midpoint is easy to read: position (5, 10, 15), direction (2, 2, 2).
LinearCamera travel()
{
    return LinearCamera(Vector3f(0, 0, 0), Vector3f(10, 20, 30), Vector3f(1, 1, 1), Vector3f(3, 3, 3),
                        Vector3f(0, 1, 0), 2000);
}
}

TEST(LinearCamera, FirstUpdateOnlyStartsTheClock)
{
    LinearCamera cam = travel();
    expectAt(cam.getPosition(), 0, 0, 0);
    expectAt(cam.getDirection(), 1, 1, 1);
    EXPECT_TRUE(cam.update(1000));
    expectAt(cam.getPosition(), 0, 0, 0);
}

TEST(LinearCamera, TravelsLinearlyAndStopsAfterItsDuration)
{
    LinearCamera cam = travel();
    cam.update(1000);
    EXPECT_TRUE(cam.update(2000));
    expectAt(cam.getPosition(), 5, 10, 15);
    expectAt(cam.getDirection(), 2, 2, 2);
    EXPECT_TRUE(cam.update(3000)); // elapsed equal to the duration still runs
    expectAt(cam.getPosition(), 10, 20, 30);
    EXPECT_FALSE(cam.update(3001));
    EXPECT_FALSE(cam.update(5000)); // finished for good
    expectAt(cam.getPosition(), 10, 20, 30);
    EXPECT_EQ(cam.getMsTime(), 2000u);
}

// A time of 0 does not start the clock, so the trip begins at 500 and 1500 is halfway.
TEST(LinearCamera, TimeZeroLeavesItNotStarted)
{
    LinearCamera cam = travel();
    EXPECT_TRUE(cam.update(0));
    EXPECT_TRUE(cam.update(500)); // starts here
    EXPECT_TRUE(cam.update(1500));
    expectAt(cam.getPosition(), 5, 10, 15);
}
