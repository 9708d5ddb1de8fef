// When the timeline's 15 ms steps run: frames of any length, stalls, and a music clock that stops
// or falls behind while the engine clock runs on. (How long a catch-up may take: the scenes suite.)
#include "main/TimelineClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace
{
// One run of frames against the rule. `frameMs(n)` gives frame n's length on the engine clock
// (fractions carry over to the next frame, as whole-ms clocks do); `music(t)` the music heard at
// engine time t since the start, or nothing when no device keeps that clock.
struct FrameRun
{
    std::uint64_t steps = 0;
    unsigned int most = 0;        // steps before one frame, but the first
    unsigned int idleFrames = 0;  // frames that ran no step
    std::vector<unsigned int> perFrame;
};

FrameRun play(unsigned int frames, const std::function<double(unsigned int)>& frameMs,
         const std::function<std::optional<double>(double)>& music = [](double) { return std::nullopt; })
{
    const std::uint32_t start = 5000;
    TimelineClock clock(start);
    FrameRun run;
    double engine = 0.0;
    for (unsigned int n = 0; n < frames; ++n)
    {
        engine += frameMs(n);
        const std::optional<double> heard = music(engine);
        const double now = clock.now(start + static_cast<std::uint32_t>(engine), heard ? &*heard : nullptr);
        const unsigned int due = static_cast<unsigned int>(stepsDue(now, run.steps));
        run.steps += due;
        if (n > 0) // the first frame runs the step after its moment too
            run.most = std::max(run.most, due);
        run.idleFrames += due == 0;
        run.perFrame.push_back(due);
    }
    return run;
}

std::function<double(unsigned int)> every(double ms)
{
    return [ms](unsigned int) { return ms; };
}
}

TEST(TimelineClock, FramesOfAnyLengthRunTheStepsTheirTimeHolds)
{
    const struct
    {
        double frameMs;
        unsigned int frames;
        unsigned int mostSteps; // before one frame
    } rows[] = {
        {5.0, 600, 1},   // a fast machine: a step every third frame
        {15.0, 200, 1},  // the demo's pacing: one step per frame
        {16.7, 180, 2},  // a display synced to 60 Hz: now and then two
        {40.0, 75, 3},   // a slow machine: two or three per frame
        {200.0, 50, 14}, // 13 or 14 per frame, never fewer than are due
        {800.0, 10, 54}, // the slowest software renderer: 53 or 54 per frame
    };
    for (const auto& row : rows)
    {
        const FrameRun run = play(row.frames, every(row.frameMs));
        const double elapsed = std::floor(row.frames * row.frameMs);
        // Up to the step after the last frame's moment, which it blends towards.
        EXPECT_EQ(run.steps, static_cast<std::uint64_t>(elapsed / 15) + 1) << row.frameMs << " ms frames";
        EXPECT_EQ(run.most, row.mostSteps) << row.frameMs << " ms frames";
    }
    EXPECT_EQ(play(200, every(15.0)).idleFrames, 0u);
    EXPECT_EQ(play(600, every(5.0)).idleFrames, 399u); // 201 steps: through the one after 3 s
}

TEST(TimelineClock, AStallIsCaughtUpInTheNextFrame)
{
    // 100 frames of 15 ms, one of 2 s, then 15 ms again: the 133 steps the stall owes run before
    // the frame after it, and one per frame again from there.
    const FrameRun run = play(150, [](unsigned int n) { return n == 100 ? 2000.0 : 15.0; });
    EXPECT_EQ(run.perFrame[100], 133u);
    for (unsigned int n = 101; n < 150; ++n)
        EXPECT_EQ(run.perFrame[n], 1u) << "frame " << n;
    EXPECT_EQ(run.steps, static_cast<std::uint64_t>((149 * 15 + 2000) / 15) + 1);
}

TEST(TimelineClock, FollowsTheMusicHeardWhenTheEngineClockRunsAhead)
{
    // The music stops being heard from 1 s to 2 s (the device starved), then plays on from where
    // it stood; the engine clock never stops.
    auto music = [](double t) -> std::optional<double> { return t < 1000 ? t : t < 2000 ? 1000.0 : t - 1000; };
    const FrameRun run = play(400, every(15.0), music); // 6 s of frames
    // While it stands, the timeline waits; afterwards it keeps to the music, not to the engine.
    unsigned int during = 0;
    for (unsigned int n = 70; n < 130; ++n)
        during += run.perFrame[n];
    EXPECT_LE(during, 3u);
    EXPECT_NEAR(static_cast<double>(run.steps), (400 * 15 - 1000) / 15.0, 3.0);
    EXPECT_LE(run.most, 2u);
}

TEST(TimelineClock, GivesUpAMusicClockThatNeverMovesAgain)
{
    // Heard up to 1 s, then never again (the device is gone): after a stall of 1.5 s of frames the
    // engine clock takes over from where the music stood.
    auto music = [](double t) -> std::optional<double> { return std::min(t, 1000.0); };
    const FrameRun run = play(400, every(15.0), music);
    const double stalledMs = TimelineClock::STALL_MS;
    EXPECT_NEAR(static_cast<double>(run.steps), (400 * 15 - stalledMs) / 15.0, 4.0);
    EXPECT_GT(run.perFrame[399], 0u);
}

TEST(TimelineClock, WaitsForASoundServerThatStartsLate)
{
    // Nothing is heard for the first 1.8 s (a sound server starting its stream), then the music
    // plays: the picture waits for it rather than running ahead.
    auto late = [](double t) -> std::optional<double> { return std::max(0.0, t - 1800.0); };
    const FrameRun run = play(400, every(15.0), late);
    EXPECT_NEAR(static_cast<double>(run.steps), (400 * 15 - 1800) / 15.0, 3.0);

    // A device that never starts is given up after the start wait.
    auto silent = [](double) -> std::optional<double> { return 0.0; };
    const FrameRun never = play(400, every(15.0), silent);
    EXPECT_NEAR(static_cast<double>(never.steps), (400 * 15 - TimelineClock::START_WAIT_MS) / 15.0, 3.0);
}

TEST(TimelineClock, AJumpOfTheEngineClockAloneIsNotAStallOfTheMusic)
{
    // The whole process stopped for 5 s (SIGSTOP): the engine clock jumps, the music resumes where
    // it was. No steps are owed for the stop, and the music is not given up.
    std::uint32_t start = 100;
    TimelineClock clock(start);
    double music = 0.0;
    std::uint64_t steps = 0;
    double engine = 0.0;
    for (int n = 0; n < 400; ++n)
    {
        engine += n == 200 ? 5000.0 : 15.0;
        if (n != 200)
            music += 15.0;
        steps += stepsDue(clock.now(start + static_cast<std::uint32_t>(engine), &music), steps);
        EXPECT_TRUE(clock.followsMusic()) << "frame " << n;
    }
    EXPECT_NEAR(static_cast<double>(steps), music / 15.0, 2.0);
}

TEST(TimelineClock, SmoothsTheJitterOfTheMusicClock)
{
    // The device takes its buffers in bursts: the heard estimate wobbles by up to 10 ms around the
    // truth, which here runs 7 ms ahead of the engine clock. After a second the timeline keeps
    // within 1.5 ms of the truth, so 15 ms frames half a step off the boundaries run one step each.
    const std::uint32_t start = 0;
    TimelineClock clock(start);
    double worst = 0.0;
    std::uint64_t steps = 0;
    unsigned int uneven = 0;
    for (int n = 1; n <= 600; ++n)
    {
        const double t = n * 15.0;
        const double heard = t + 7.0 + 10.0 * std::sin(t / 37.0);
        const double now = clock.now(start + static_cast<std::uint32_t>(t), &heard);
        const std::uint64_t due = stepsDue(now, steps);
        steps += due;
        if (n > 70)
        {
            worst = std::max(worst, std::fabs(now - (t + 7.0)));
            uneven += due != 1;
        }
    }
    EXPECT_LT(worst, 1.5);
    EXPECT_EQ(uneven, 0u);
}
