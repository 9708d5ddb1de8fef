// How the engine paces frames to the display: the choice at start-up, the check of a granted
// sync against the first swaps, the rate of a video mode and the waiting's targets.
#include "Tarnis/DisplayPacing.h"
#include "Tarnis/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Means = DisplayPacing::Means;
using Reason = DisplayPacing::Reason;

DisplayPacing pacing(Means means, Reason reason, double rateHz, bool fromServer)
{
    DisplayPacing p;
    p.means = means;
    p.reason = reason;
    p.rateHz = rateHz;
    p.rateFromServer = fromServer;
    return p;
}

// The first swaps' intervals: the skipped ones at `skippedMs`, the judged ones at `judgedMs`.
std::vector<double> swaps(double skippedMs, double judgedMs, std::size_t judged = SWAP_CHECK_FRAMES)
{
    std::vector<double> intervals(SWAP_CHECK_SKIPPED, skippedMs);
    intervals.insert(intervals.end(), judged, judgedMs);
    return intervals;
}
}

TEST(DisplayPacing, SyncsWhenAskedAndGrantedAndOtherwiseWaitsAtTheServersRateOrSixtyHertz)
{
    struct Case
    {
        bool asked, granted;
        double serverHz;
        DisplayPacing expected;
        const char* phrase;
    };
    const Case cases[] = {
        {true, true, 144.0, pacing(Means::Vsync, Reason::VsyncKept, 144.0, true), "by vsync, the X server's rate"},
        {true, true, 0.0, pacing(Means::Vsync, Reason::VsyncKept, 60.0, false),
         "by vsync, assumed (the X server gives no rate)"},
        {true, false, 75.0, pacing(Means::Waiting, Reason::VsyncRefused, 75.0, true),
         "by waiting, the X server's rate (the driver refused vsync)"},
        {true, false, 0.0, pacing(Means::Waiting, Reason::VsyncRefused, 60.0, false),
         "by waiting, assumed (the driver refused vsync; the X server gives no rate)"},
        {false, true, 120.0, pacing(Means::Waiting, Reason::VsyncOff, 120.0, true),
         "by waiting, the X server's rate (vsync 0)"},
        {false, false, 0.0, pacing(Means::Waiting, Reason::VsyncOff, 60.0, false),
         "by waiting, assumed (vsync 0; the X server gives no rate)"},
        {false, false, -1.0, pacing(Means::Waiting, Reason::VsyncOff, 60.0, false),
         "by waiting, assumed (vsync 0; the X server gives no rate)"},
    };
    for (const Case& c : cases)
    {
        const DisplayPacing chosen = choosePacing(c.asked, c.granted, c.serverHz);
        EXPECT_EQ(chosen, c.expected) << c.phrase;
        EXPECT_EQ(std::string(chosen.describe()), c.phrase);
    }
}

TEST(DisplayPacing, AGrantedSyncWhoseFirstSwapsComeFasterThanTheRefreshGivesWayToWaiting)
{
    const DisplayPacing synced144 = pacing(Means::Vsync, Reason::VsyncKept, 144.0, true);
    const DisplayPacing synced60 = pacing(Means::Vsync, Reason::VsyncKept, 60.0, false);
    const DisplayPacing waiting60 = pacing(Means::Waiting, Reason::VsyncRefused, 60.0, false);
    struct Case
    {
        const char* run;
        DisplayPacing chosen;
        std::vector<double> intervals;
        Means means;
        Reason reason;
    };
    const Case cases[] = {
        {"swaps at the refresh", synced144, swaps(1.0, 6.94), Means::Vsync, Reason::VsyncKept},
        {"frames slower than the refresh", synced60, swaps(1.0, 33.3), Means::Vsync, Reason::VsyncKept},
        {"a refresh a little faster than reported", synced60, swaps(1.0, 0.76 * 1000.0 / 60.0), Means::Vsync,
         Reason::VsyncKept},
        {"swaps that do not wait", synced60, swaps(16.7, 4.0), Means::Waiting,
         Reason::SwapsDidNotWait},
        {"just under three quarters of the period", synced144, swaps(7.0, 0.74 * 1000.0 / 144.0), Means::Waiting,
         Reason::SwapsDidNotWait},
        {"too few swaps yet", synced60, swaps(1.0, 4.0, SWAP_CHECK_FRAMES - 1), Means::Vsync, Reason::VsyncKept},
        {"the skipped swaps do not count", synced60, swaps(1.0, 16.7), Means::Vsync, Reason::VsyncKept},
        {"waiting stays waiting", waiting60, swaps(1.0, 1.0), Means::Waiting, Reason::VsyncRefused},
    };
    for (const Case& c : cases)
    {
        const DisplayPacing checked = checkedPacing(c.chosen, c.intervals);
        EXPECT_EQ(checked.means, c.means) << c.run;
        EXPECT_EQ(checked.reason, c.reason) << c.run;
        EXPECT_EQ(checked.rateHz, c.chosen.rateHz) << c.run;
    }
}

TEST(DisplayPacing, AModesRateIsItsDotClockOverItsWholeFrame)
{
    struct Case
    {
        int dotClockKHz, hTotal, vTotal;
        double hz;
    };
    const Case cases[] = {
        {108000, 1688, 1066, 60.02}, // 1280 x 1024
        {25180, 800, 525, 59.95},    // 640 x 480
        {0, 800, 525, 0.0},          // Xvfb's empty mode line
        {25180, 0, 525, 0.0},
        {25180, 800, 0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(modeRefreshHz(c.dotClockKHz, c.hTotal, c.vTotal), c.hz, 0.005) << c.dotClockKHz;
}

TEST(DisplayPacing, WaitingKeepsThePhaseOfTheFramesAndALateFrameDoesNotMakeTheNextOnesEarly)
{
    struct Case
    {
        double target, now, interval, next;
    };
    const Case cases[] = {
        {1000.0, 1003.0, 1000.0 / 144.0, 1000.0 + 1000.0 / 144.0}, // early: wait out the interval
        {1000.0, 1020.0, 1000.0 / 60.0, 1000.0 + 1000.0 / 60.0},   // a little late: no wait, phase kept
        {1000.0, 1024.5, 1000.0 / 60.0, 1000.0 + 1000.0 / 60.0},   // up to half an interval late
        {1000.0, 1025.5, 1000.0 / 60.0, 1025.5},                   // later: from now on
        {1000.0, 1100.0, 1000.0 / 60.0, 1100.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(nextFrameTarget(c.target, c.now, c.interval), c.next) << c.now;
}
