// The music heard, as the timeline reads it from the sound device's clock: frames taken by the
// device, less the two buffers not heard yet, plus the time since the latest take (one buffer at
// most). 44.1 frames make a millisecond.
#include "Music/Music.h"

#include <gtest/gtest.h>

namespace
{
TEST(HeardTime, FollowsTheFramesTakenTheBufferAndTheTimeSince)
{
    struct Row
    {
        const char* what;
        std::uint64_t framesTaken;
        std::uint32_t bufferFrames;
        std::uint32_t msSinceTaken;
        double heardMs;
    };
    const Row rows[] = {
        {"nothing taken yet", 0, 512, 0, 0.0},
        {"the first two buffers are not heard yet", 1024, 512, 0, 0.0},
        {"nor are they a moment later, on their own", 1024, 512, 3, 3.0},
        {"a third buffer taken: one heard", 1536, 512, 0, 512 / 44.1},
        {"the time since the take fills in", 1536, 512, 5, (512 + 5 * 44.1) / 44.1},
        {"but no more than one buffer", 1536, 512, 50, 1024 / 44.1},
        {"larger buffers hold more back", 44100, 1024, 0, (44100 - 2048) / 44.1},
        {"a take long ago (a stalled device) adds one buffer", 44100, 1024, 60000, (44100 - 1024) / 44.1},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(heardMsEstimate(row.framesTaken, row.bufferFrames, row.msSinceTaken), row.heardMs, 1e-9)
            << row.what;
}
}
