// The frame statistics a run reports: steps and frames per scene, the most steps run before one
// frame, and the percentiles of the frame intervals, per scene and for the whole run; the verdict
// under them; the file they are kept in.
#include "main/FrameStatistics.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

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
    // The next frame belongs to scene 1, yet this step counts for scene 0, where it ran.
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
    // The sum of the three intervals, 10 + 15 + 30 ms.
    EXPECT_DOUBLE_EQ(first.seconds, 0.055);
    // Of three intervals the median has rank 2 and the 99th percentile rank 3.
    EXPECT_DOUBLE_EQ(first.median, 15.0);
    EXPECT_DOUBLE_EQ(first.p99, 30.0);

    const FrameStatistics::Summary second = stats.summary(1);
    EXPECT_EQ(second.frames, 2u);
    EXPECT_EQ(second.steps, 4u);
    EXPECT_EQ(second.mostSteps, 4u);

    // An index equal to the scene count asks for the whole run: the intervals 10, 15, 16, 30 and
    // 60 have their median at rank 3 and their 95th percentile at rank 5.
    const FrameStatistics::Summary all = stats.summary(2);
    EXPECT_EQ(all.frames, 5u);
    EXPECT_EQ(all.steps, 8u);
    EXPECT_EQ(all.mostSteps, 4u);
    EXPECT_DOUBLE_EQ(all.median, 16.0);
    EXPECT_DOUBLE_EQ(all.p95, 60.0);
}

// Rank n of the values 1 to 100 is n itself, so the median is 50, where interpolating would give
// 50.5.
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

TEST(FrameStatistics, PrintsOneRowPerSceneThenTheWholeRunThenTheVerdict)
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
                         "| all | 2 | 1 | 1 | 0.030 | 15.00 | 15.50 | 15.50 |\n"
                         "Verdict\n"
                         "| frames per second | 65.6 shown, paced to 66.7 by the frame timer (the timeline runs 66.7 steps a second) |\n"
                         "| frames on time | 100.0 % within 17 ms of the one before (the target: one every 15 ms) |\n"
                         "| steps not shown as frames | 0 of 1 (0.0 %) |\n"
                         "| wait for the sound at the start | 0.00 s |\n"
                         "Kept up: 100.0 % of the frames on time, 65.6 a second where they are paced to 66.7.\n");
}

namespace
{
// A stretch of a run: `count` times the same pattern, each frame of it shown `intervalMs` after
// the one before, after its count of the timeline's steps.
struct Stretch
{
    unsigned int count;
    std::vector<unsigned int> steps;
    double intervalMs;
};

// The verdict's lines (after the table) of a run of one scene made of `stretches` paced by
// `pacing`, then one step run after its last frame.
std::vector<std::string> verdictOf(const std::vector<Stretch>& stretches, const FramePacing& pacing)
{
    FrameStatistics stats(16384);
    stats.setPacing(pacing);
    for (const Stretch& stretch : stretches)
        for (unsigned int repeat = 0; repeat < stretch.count; ++repeat)
            for (const unsigned int steps : stretch.steps)
            {
                for (unsigned int step = 0; step < steps; ++step)
                    stats.stepRan(0);
                stats.frameShown(0, stretch.intervalMs);
            }
    stats.stepRan(0);
    std::ostringstream out;
    stats.print(out, {"titles"});
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    bool inVerdict = false;
    for (std::string line; std::getline(in, line);)
    {
        inVerdict = inVerdict || line == "Verdict";
        if (inVerdict)
            lines.push_back(line);
    }
    return lines;
}

const std::string TIMER_RATE = "| frames per second | %s shown, paced to 66.7 by the frame timer (the timeline runs 66.7 steps a second) |";
const std::string REFRESH_RATE = "| frames per second | %s shown, paced to 60.0 by the display's refresh (the timeline runs 66.7 steps a second) |";

std::string with(const std::string& pattern, const std::string& figure)
{
    const std::size_t at = pattern.find("%s");
    return pattern.substr(0, at) + figure + pattern.substr(at + 2);
}
}

TEST(FrameStatistics, EndsWithAVerdictAgainstTheRateTheFramesArePacedTo)
{
    const FramePacing timer = FrameStatistics::DESKTOP_PACING;
    const FramePacing display = FramePacing::refresh(1000.0 / 60.0);
    const double refresh = 1000.0 / 60.0;
    struct Case
    {
        const char* run;
        FramePacing pacing;
        std::vector<Stretch> stretches;
        std::vector<std::string> verdict;
    };
    const std::vector<Case> cases = {
        {"keeps up: one step per frame, a little over 15 ms apart", timer,
         {{1, {0}, 15.0}, {999, {1}, 15.2}},
         {"Verdict", with(TIMER_RATE, "65.8"),
          "| frames on time | 100.0 % within 17 ms of the one before (the target: one every 15 ms) |",
          "| steps not shown as frames | 1 of 1000 (0.1 %) |", "| wait for the sound at the start | 0.00 s |",
          "Kept up: 100.0 % of the frames on time, 65.8 a second where they are paced to 66.7."}},
        // Frames a little slower than the steps, so that now and then two steps come before one
        // frame and another frame repeats its picture: 2 % of the steps never shown, yet every
        // frame on time (a windowed 1280 x 720 run).
        {"every frame on time though 2 % of the steps are not shown", timer,
         {{1, {0}, 15.0}, {137, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 2},
                            15.08}},
         {"Verdict", with(TIMER_RATE, "66.3"),
          "| frames on time | 100.0 % within 17 ms of the one before (the target: one every 15 ms) |",
          "| steps not shown as frames | 138 of 6851 (2.0 %) |", "| wait for the sound at the start | 0.00 s |",
          "Kept up: 100.0 % of the frames on time, 66.3 a second where they are paced to 66.7."}},
        {"falls behind: three steps per frame, 45 ms apart (the first frame quicker than its steps)", timer,
         {{1, {0}, 40.0}, {333, {3}, 45.0}},
         {"Verdict", with(TIMER_RATE, "22.2"),
          "| frames on time | 0.0 % within 17 ms of the one before (the target: one every 15 ms) |",
          "| steps not shown as frames | 667 of 1000 (66.7 %) |", "| wait for the sound at the start | 0.00 s |",
          "Fell behind: 22.2 frames a second where they are paced to 66.7, 0.0 % of them on time."}},
        {"waited 0.63 s for the sound, moving one step meanwhile, then kept up", timer,
         {{10, {0}, 15.0}, {1, {1}, 15.0}, {33, {0}, 15.0}, {760, {1}, 15.0}},
         {"Verdict", with(TIMER_RATE, "66.7"),
          "| frames on time | 100.0 % within 17 ms of the one before (the target: one every 15 ms) |",
          "| steps not shown as frames | 1 of 762 (0.1 %) |",
          "| wait for the sound at the start | 0.63 s: so the titles took 12.06 s, where 11.43 s are planned |",
          "Kept up: 100.0 % of the frames on time, 66.7 a second where they are paced to 66.7."}},
        {"a wait of less than a step (the first frames a little late) is not explained", timer,
         {{1, {0}, 15.0}, {1, {1}, 29.0}, {1, {1}, 15.0}, {97, {1}, 15.0}},
         {"Verdict", with(TIMER_RATE, "66.1"),
          "| frames on time | 99.0 % within 17 ms of the one before (the target: one every 15 ms) |",
          "| steps not shown as frames | 1 of 100 (1.0 %) |", "| wait for the sound at the start | 0.01 s |",
          "Kept up: 99.0 % of the frames on time, 66.1 a second where they are paced to 66.7."}},
        {"a wait of more than a step is", timer,
         {{1, {0}, 15.0}, {1, {1}, 31.0}, {98, {1}, 15.0}},
         {"Verdict", with(TIMER_RATE, "66.0"),
          "| frames on time | 99.0 % within 17 ms of the one before (the target: one every 15 ms) |",
          "| steps not shown as frames | 1 of 100 (1.0 %) |",
          "| wait for the sound at the start | 0.02 s: so the titles took 1.52 s, where 1.50 s are planned |",
          "Kept up: 99.0 % of the frames on time, 66.0 a second where they are paced to 66.7."}},
        {"95 % on time keeps up; 17 ms is on time, 17.5 ms is not", timer,
         {{1, {0}, 15.0}, {94, {1}, 17.0}, {5, {1}, 17.5}},
         {"Verdict", with(TIMER_RATE, "58.8"),
          "| frames on time | 95.0 % within 17 ms of the one before (the target: one every 15 ms) |",
          "| steps not shown as frames | 1 of 100 (1.0 %) |", "| wait for the sound at the start | 0.00 s |",
          "Kept up: 95.0 % of the frames on time, 58.8 a second where they are paced to 66.7."}},
        {"just under 95 % on time falls behind", timer,
         {{1, {0}, 15.0}, {93, {1}, 17.0}, {6, {1}, 17.5}},
         {"Verdict", with(TIMER_RATE, "58.8"),
          "| frames on time | 94.0 % within 17 ms of the one before (the target: one every 15 ms) |",
          "| steps not shown as frames | 1 of 100 (1.0 %) |", "| wait for the sound at the start | 0.00 s |",
          "Fell behind: 58.8 frames a second where they are paced to 66.7, 94.0 % of them on time."}},
        // The browser's frames come at a 60 Hz display's refresh: more steps than frames, always,
        // and a frame that misses one refresh comes a whole refresh late (58.8 frames a second).
        {"the page at 60 Hz, one refresh missed in fifty frames", display,
         {{1, {0}, refresh}, {70, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                             refresh},
          {70, {2}, 2.0 * refresh}},
         {"Verdict", with(REFRESH_RATE, "58.8"),
          "| frames on time | 98.0 % within 25 ms of the one before (the target: one every 16.7 ms) |",
          "| steps not shown as frames | 71 of 3571 (2.0 %) |", "| wait for the sound at the start | 0.00 s |",
          "Kept up: 98.0 % of the frames on time, 58.8 a second where they are paced to 60.0."}},
        {"the page at 60 Hz, its frames 4 ms later or earlier than the refresh: on time", display,
         {{1, {0}, refresh}, {100, {1}, refresh - 4.0}, {100, {1}, refresh + 4.0}},
         {"Verdict", with(REFRESH_RATE, "60.0"),
          "| frames on time | 100.0 % within 25 ms of the one before (the target: one every 16.7 ms) |",
          "| steps not shown as frames | 1 of 201 (0.5 %) |", "| wait for the sound at the start | 0.00 s |",
          "Kept up: 100.0 % of the frames on time, 60.0 a second where they are paced to 60.0."}},
        {"the page at 60 Hz, every other refresh missed", display,
         {{1, {0}, refresh}, {500, {2}, 2.0 * refresh}},
         {"Verdict", with(REFRESH_RATE, "30.0"),
          "| frames on time | 0.2 % within 25 ms of the one before (the target: one every 16.7 ms) |",
          "| steps not shown as frames | 501 of 1001 (50.0 %) |", "| wait for the sound at the start | 0.00 s |",
          "Fell behind: 30.0 frames a second where they are paced to 60.0, 0.2 % of them on time."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verdictOf(c.stretches, c.pacing), c.verdict) << c.run;
}

// An absolute state folder is used as it is. A relative, empty or null one gives way to
// .local/state under the home folder, and with no home either the result is an empty path.
TEST(FrameStatistics, KeepsTheReportInTheUsersStateFolder)
{
    struct Case
    {
        const char* stateHome;
        const char* home;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"/var/state", "/home/viewer", "/var/state/vurkel/frame-report.txt"},
        {"relative/state", "/home/viewer", "/home/viewer/.local/state/vurkel/frame-report.txt"},
        {"", "/home/viewer", "/home/viewer/.local/state/vurkel/frame-report.txt"},
        {nullptr, "/home/viewer", "/home/viewer/.local/state/vurkel/frame-report.txt"},
        {nullptr, "", ""},
        {nullptr, nullptr, ""},
    };
    // A null is printed as (unset), because streaming a null char pointer is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(frameReportFile(c.stateHome, c.home).string(), c.file)
            << (c.stateHome ? c.stateHome : "(unset)") << ", " << (c.home ? c.home : "(unset)");
}

namespace
{
struct Shown
{
    unsigned int scene;
    double moment;
};

// `count` frames of `scene` from `startMs`, one every `intervalMs` of the clock, each composed
// for the moment `shown` makes of the clock's time.
std::vector<Shown> frames(unsigned int scene, double startMs, std::size_t count, double intervalMs,
                          double (*shown)(double) = [](double ms) { return ms; })
{
    std::vector<Shown> run;
    for (std::size_t k = 0; k < count; ++k)
        run.push_back({scene, shown(startMs + k * intervalMs)});
    return run;
}

std::vector<Shown> joined(std::vector<Shown> a, const std::vector<Shown>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

MotionEvenness::Figure evennessOf(const std::vector<Shown>& run)
{
    MotionEvenness evenness(run.size());
    for (const Shown& frame : run)
        evenness.frameShown(frame.scene, frame.moment);
    return evenness.figure();
}
}

TEST(MotionEvenness, IsEachFramesMotionOverTheMedianOfItsEightNeighboursWithinAScene)
{
    const double hz60 = 1000.0 / 60.0;
    struct Case
    {
        const char* run;
        std::vector<Shown> frames;
        std::size_t judged, overGoal;
        double worst;
    };
    const Case cases[] = {
        {"60 Hz, each frame at its own moment", frames(0, 0.0, 100, hz60), 91, 0, 1.0},
        {"144 Hz", frames(0, 0.0, 100, 1000.0 / 144.0), 91, 0, 1.0},
        {"60 Hz on a clock of whole milliseconds", frames(0, 0.0, 100, hz60, [](double ms) { return std::floor(ms); }),
         91, 0, 1.0},
        // Each frame showing the last 15 ms step due: every ninth moves two steps.
        {"60 Hz, the last step due", frames(0, 0.0, 100, hz60, [](double ms) { return 15.0 * std::floor(ms / 15.0); }),
         91, 10, 2.0},
        {"one frame late by half an interval", joined(joined(frames(0, 0.0, 50, 10.0), {{0, 495.0}}), frames(0, 510.0, 49, 10.0)),
         91, 1, 1.5},
        // Nothing across a cut: the next scene's moments start elsewhere.
        {"a cut", joined(frames(0, 0.0, 50, hz60), frames(1, 5000.0, 50, hz60)), 82, 0, 1.0},
        // The timeline waiting for the sound, then moving: its first frames are not steady motion.
        {"a wait", joined(frames(0, 0.0, 20, 0.0), frames(0, hz60, 80, hz60)), 72, 0, 1.0},
        {"too few frames", frames(0, 0.0, 9, hz60), 0, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        const MotionEvenness::Figure figure = evennessOf(c.frames);
        EXPECT_EQ(figure.frames, c.judged) << c.run;
        EXPECT_EQ(figure.overGoal, c.overGoal) << c.run;
        EXPECT_NEAR(figure.worst, c.worst, 1e-9) << c.run;
    }
}

TEST(MotionEvenness, PrintsItsFigureAgainstTheGoal)
{
    MotionEvenness evenness(100);
    for (const Shown& frame : frames(0, 0.0, 100, 1000.0 / 60.0, [](double ms) { return 15.0 * std::floor(ms / 15.0); }))
        evenness.frameShown(frame.scene, frame.moment);
    std::ostringstream out;
    evenness.print(out);
    EXPECT_EQ(out.str(), "Motion\n| motion evenness | 2.00 at worst, 2.00 at the 99th percentile, 10 of 91 frames over "
                         "1.15 (each frame's motion over the median of its eight neighbours') |\n");
}

TEST(FrameStatistics, NamesHowTheRateWasComeToWhenTold)
{
    FramePacing pacing = FramePacing::refresh(1000.0 / 144.0);
    pacing.how = "by vsync, the X server's rate";
    const std::vector<std::string> verdict = verdictOf({{1, {0}, 1000.0 / 144.0}, {99, {1}, 1000.0 / 144.0}}, pacing);
    ASSERT_GE(verdict.size(), 3u);
    EXPECT_EQ(verdict[2], "| pacing | 144.0 Hz by vsync, the X server's rate |");
    EXPECT_EQ(verdict[3].rfind("| frames on time |", 0), 0u);
}
