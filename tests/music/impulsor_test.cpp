// The impulse timer on a clock the test drives.
#include "Music/Impulsor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
std::uint32_t fakeNow = 0;
// Reads the shared variable at each call, so a test moves time just by assigning to it.
std::uint32_t fakeClock()
{
    return fakeNow;
}

TEST(ImpulsorTest, UpdatedEveryFrameItFiresOnceInEachRunOfSixtySeven)
{
    // The clock is set before construction and is not zero, so a period counted from zero would
    // already be over at the first update.
    fakeNow = 5000;
    Impulsor impulsor(1000, &fakeClock);
    EXPECT_FALSE(impulsor.needImpulse());
    std::vector<int> fired;
    // At 15 ms a step, update 66 is at 990 ms and update 67 at 1005, so 670 updates hold ten
    // impulses.
    for (int update = 1; update <= 67 * 10; ++update)
    {
        fakeNow += 15;
        impulsor.update();
        if (impulsor.needImpulse())
            fired.push_back(update);
    }
    ASSERT_EQ(fired.size(), 10u);
    for (std::size_t i = 0; i < fired.size(); ++i)
        EXPECT_EQ(fired[i], 67 * static_cast<int>(i + 1)); // 1005 ms apart: the first step past 1000
}

TEST(ImpulsorTest, FiresOnlyWhenStrictlyMoreThanThePeriodHasPassed)
{
    struct Case
    {
        std::uint32_t start;
        std::uint32_t elapsed;
        bool fires;
    };
    // From 0xFFFFFF00 the clock wraps after 256 ms, so 1000 ms later it reads 744; unsigned
    // subtraction still yields 1000.
    const Case cases[] = {
        {0, 999, false},
        {0, 1000, false},
        {0, 1001, true},
        {0xFFFFFF00u, 1000, false}, // across the clock's wrap
        {0xFFFFFF00u, 1001, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("start " + std::to_string(c.start) + ", elapsed " + std::to_string(c.elapsed));
        fakeNow = c.start;
        Impulsor impulsor(1000, &fakeClock);
        fakeNow = c.start + c.elapsed;
        impulsor.update();
        EXPECT_EQ(impulsor.needImpulse(), c.fires);
        impulsor.update(); // the flag lasts one update: the impulse restarted the period
        EXPECT_FALSE(impulsor.needImpulse());
    }
}
}
