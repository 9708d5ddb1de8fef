// The frame statistics a run reports: steps and frames per scene, the most steps run before one
// frame, and the percentiles of the frame intervals, per scene and for the whole run.
#include "main/FrameStatistics.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(FrameStatistics, CountsStepsAndFramesPerSceneAndTheWholeRun)
{
    FrameStatistics stats(16);
    // Scene 0: three frames, one step each but two before the third. Scene 1: a frame shown
    // before its first update (the run ended with scene 0's last step), then one of four steps.
    stats.frameShown(0, 10.0);
    stats.stepRan(0);
    stats.frameShown(0, 15.0);
    stats.stepRan(0);
    stats.stepRan(0);
    stats.frameShown(0, 30.0);
    stats.stepRan(0);
    stats.frameShown(1, 16.0);
    for (int k = 0; k < 4; ++k)
        stats.stepRan(1);
    stats.frameShown(1, 60.0);

    ASSERT_EQ(stats.sceneCount(), 2u);
    const FrameStatistics::Summary first = stats.summary(0);
    EXPECT_EQ(first.frames, 3u);
    EXPECT_EQ(first.steps, 4u);
    EXPECT_EQ(first.mostSteps, 2u);
    EXPECT_DOUBLE_EQ(first.seconds, 0.055);
    EXPECT_DOUBLE_EQ(first.median, 15.0);
    EXPECT_DOUBLE_EQ(first.p99, 30.0);

    const FrameStatistics::Summary second = stats.summary(1);
    EXPECT_EQ(second.frames, 2u);
    EXPECT_EQ(second.steps, 4u);
    EXPECT_EQ(second.mostSteps, 4u);

    const FrameStatistics::Summary all = stats.summary(2);
    EXPECT_EQ(all.frames, 5u);
    EXPECT_EQ(all.steps, 8u);
    EXPECT_EQ(all.mostSteps, 4u);
    EXPECT_DOUBLE_EQ(all.median, 16.0);
    EXPECT_DOUBLE_EQ(all.p95, 60.0);
}

TEST(FrameStatistics, PercentilesAreNearestRank)
{
    FrameStatistics stats(100);
    for (int ms = 1; ms <= 100; ++ms)
        stats.frameShown(0, ms);
    const FrameStatistics::Summary s = stats.summary(0);
    EXPECT_DOUBLE_EQ(s.median, 50.0);
    EXPECT_DOUBLE_EQ(s.p95, 95.0);
    EXPECT_DOUBLE_EQ(s.p99, 99.0);
}

TEST(FrameStatistics, PrintsOneRowPerSceneThenTheWholeRun)
{
    FrameStatistics stats;
    stats.frameShown(0, 15.0);
    stats.stepRan(0);
    stats.frameShown(0, 15.5);
    std::ostringstream out;
    stats.print(out, {"titles"});
    EXPECT_EQ(out.str(), "Frame statistics\n"
                         "| scene | frames | steps | most steps per frame | seconds | median ms | 95th ms | 99th ms |\n"
                         "| titles | 2 | 1 | 1 | 0.030 | 15.00 | 15.50 | 15.50 |\n"
                         "| all | 2 | 1 | 1 | 0.030 | 15.00 | 15.50 | 15.50 |\n");
}
