// Picture and music together however the machine behaves: whole real-time runs whose frame
// statistics are read back. The timeline's steps are fixed, so every scene runs exactly the steps
// the plan gives; a slow machine runs them in fewer frames, and a stopped process resumes them
// with the music instead of racing ahead of it.
#include "Harness.h"
#include "PulseServer.h"
#include "StatisticsReport.h"
#include "Scenes/Timeline.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace
{
double secondsBetween(steady_clock::time_point from, steady_clock::time_point to)
{
    return duration<double>(to - from).count();
}

// Every scene ran the steps the timeline's plan gives it, and no more.
void expectThePlannedSteps(const std::vector<report::Row>& rows)
{
    const TimelinePlan plan = planTimeline(42);
    ASSERT_EQ(rows.size(), TIMELINE_SCENE_COUNT + 1);
    for (unsigned int s = 0; s < TIMELINE_SCENE_COUNT; ++s)
    {
        EXPECT_EQ(rows[s].scene, TIMELINE_SCENES[s].name);
        EXPECT_EQ(rows[s].steps, plan.sceneSteps(s)) << rows[s].scene;
    }
    EXPECT_EQ(rows.back().steps, plan.stepCount);
}
}

TEST(TimeTrue, SlowFramesStillPlayTheTimelineInItsOwnTime)
{
    harness::WorkDir dir;
    dir.write("data/settings.ini", report::SETTINGS_WITH_STATISTICS);
    harness::Options options;
    options.limit = 180s;
    options.env["LD_PRELOAD"] = VURKEL_FAULTS_LIB;
    options.env["VURKEL_SWAP_DELAY_MS"] = "25";
    harness::Demo demo(dir, options);
    ASSERT_TRUE(demo.waitForLine("Start !", 60s)) << demo.err();
    ASSERT_TRUE(demo.waitForLine("End !", 150s)) << demo.err();
    const double seconds = secondsBetween(demo.startSeen(), steady_clock::now());
    EXPECT_EQ(demo.wait(10s), 0) << demo.err();
    EXPECT_GE(seconds, 102.0);
    EXPECT_LE(seconds, 106.0);

    const std::vector<report::Row> rows = report::read(demo.outLines());
    expectThePlannedSteps(rows);
    for (const report::Row& row : rows)
    {
        // Frames of 25 ms and more: two steps now and then, and each scene as long as its steps.
        // A scene's seconds add up its frames' intervals, which begin and end within a frame of
        // its first and last steps: they agree within two of its frames. The whole run also holds
        // the last frame's interval, after which its last steps ran.
        const double frames = &row == &rows.back() ? 3.0 : 2.0;
        const double within = frames * row.median / 15.0;
        EXPECT_GE(row.mostSteps, 2u) << row.scene;
        EXPECT_LT(row.frames, row.steps) << row.scene;
        EXPECT_NEAR(static_cast<double>(row.steps), row.seconds / 0.015, within) << row.scene;
        EXPECT_GE(row.median, 25.0) << row.scene;
    }
}

// The slowest software renderer (Mesa's softpipe, frames of about 0.8 s here): the steps are cheap,
// so each frame runs all those due, 53 of them or more, and the timeline keeps to its clock.
// Twelve seconds of play are a dozen frames or so, enough to tell: a timeline held to a few steps
// per frame would have run a fifth of its steps or less.
TEST(TimeTrue, TheSlowestRendererStillPlaysTheTimelineOnItsClock)
{
    harness::WorkDir dir;
    dir.write("data/settings.ini", report::SETTINGS_WITH_STATISTICS);
    harness::Options options;
    options.limit = 120s;
    options.env["LIBGL_ALWAYS_SOFTWARE"] = "1";
    options.env["GALLIUM_DRIVER"] = "softpipe";
    harness::Demo demo(dir, options);
    ASSERT_TRUE(demo.waitForLine("Start !", 90s)) << demo.err();
    ASSERT_TRUE(demo.waitUntilAfterStart(12s));
    demo.signal(SIGTERM);
    EXPECT_EQ(demo.wait(10s), 128 + SIGTERM) << demo.err();
    EXPECT_EQ(demo.err(), "");

    const std::vector<report::Row> rows = report::read(demo.outLines());
    ASSERT_FALSE(rows.empty()) << demo.out();
    const report::Row& all = rows.back();
    ASSERT_EQ(all.scene, "all");
    // Frames this slow are few, and each runs the steps its time holds.
    EXPECT_GE(all.median, 100.0) << "not the slow renderer";
    EXPECT_LT(all.frames * 5, all.steps);
    EXPECT_GE(static_cast<double>(all.mostSteps), all.median / 15.0 - 1.0);
    // The steps keep to the frames' seconds, within two of its longest frames: the last frame's
    // steps had not run when it was stopped, and a scene's cut leaves the steps due after it to
    // the next frame.
    EXPECT_NEAR(static_cast<double>(all.steps), all.seconds / 0.015, 2.0 * all.p99 / 15.0 + 2.0);
}

TEST(TimeTrue, AProcessStoppedForFiveSecondsEndsWithItsMusic)
{
    PulseServer pulse;
    if (!pulse.ok())
        GTEST_SKIP() << "no PulseAudio server could be started: the run needs a sound device with a clock";
    harness::WorkDir dir;
    dir.write("data/settings.ini", report::SETTINGS_WITH_STATISTICS);
    harness::Options options;
    options.limit = 180s;
    options.env = pulse.clientEnv();
    harness::Demo demo(dir, options);
    ASSERT_TRUE(demo.waitForLine("Start !", 60s)) << demo.err();
    ASSERT_TRUE(demo.waitUntilAfterStart(10s));
    // The whole program, as job control stops it: the demo and its supervisor.
    demo.signalGroup(SIGSTOP);
    std::this_thread::sleep_for(5s);
    demo.signalGroup(SIGCONT);
    ASSERT_TRUE(demo.waitForLine("End !", 150s)) << demo.err();
    const double seconds = secondsBetween(demo.startSeen(), steady_clock::now());
    EXPECT_EQ(demo.wait(10s), 0) << demo.err();
    EXPECT_EQ(demo.err(), "");

    // The music stood still for the 5 s as well: the timeline resumes with it and ends 5 s late,
    // where a timeline on the engine clock would race ahead and end on time, 5 s before its music.
    // (A sound server may also take a second or two to start the stream; the picture waits.)
    EXPECT_GE(seconds, 107.0);
    EXPECT_LE(seconds, 112.0);
    expectThePlannedSteps(report::read(demo.outLines()));
}
