// Descriptors 0, 1 and 2 closed at start are opened on /dev/null; open ones are left alone.
// Each row runs in a fresh copy of this program, whose descriptors it changes.
#include "Utils/StandardStreams.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace
{
bool isDevNull(int descriptor)
{
    struct stat seen = {}, null = {};
    return fstat(descriptor, &seen) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(seen.st_mode) &&
           seen.st_rdev == null.st_rdev;
}

TEST(StandardStreams, ClosedOnesAreOpenedOnDevNullBeforeAnythingTakesTheirNumbers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::vector<int>> closedSets = {{0}, {1}, {2}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : closedSets)
        EXPECT_EXIT(
            {
                // One stream stays a file: it must still be that file afterwards.
                const int kept = open("/proc/self/exe", O_RDONLY);
                for (int descriptor = 0; descriptor <= 2; ++descriptor)
                    dup2(kept, descriptor);
                for (int descriptor : closed)
                    close(descriptor);
                openClosedStandardStreams();
                const int next = open("/proc/self/exe", O_RDONLY);
                bool right = next > 2;
                for (int descriptor = 0; descriptor <= 2; ++descriptor)
                {
                    bool wasClosed = false;
                    for (int c : closed)
                        wasClosed = wasClosed || c == descriptor;
                    right = right && isDevNull(descriptor) == wasClosed && fcntl(descriptor, F_GETFD) != -1;
                }
                std::_Exit(right ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << closed.size() << " closed, the first " << closed.front();
}
}
