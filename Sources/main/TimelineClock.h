// When the timeline's steps come due.
//
// The timeline runs in fixed steps (TIMELINE_STEP_MS). Before each frame the entry asks the clock
// how far the timeline should have got and runs the steps due by then, however many, within a
// time budget (CATCH_UP_BUDGET_MS), so that a machine which cannot keep up even with the
// updates falls behind instead of freezing, and catches up as soon as it can.
//
// While the music plays through a sound device, the timeline follows what has been heard: a stall,
// a stop (SIGSTOP) or a starved CPU holds sound and picture back alike, so they cannot drift
// apart. Between the device's buffers the engine clock fills in, pulled gently towards the music
// so that its jitter does not show as uneven steps; a gap larger than SNAP_MS is closed at once,
// and so is the first, which sets the phase of the steps to the sound.
// Without a device clock (no device, the dummy or disk driver, no music) the engine clock alone
// counts. A sound server may take a second or more to start playing: the picture waits for the
// sound, up to START_WAIT_MS. Should the music's clock stand still for STALL_MS of frames once it
// has moved, or never start, it is given up for good and the engine clock goes on from where the
// music was.
#ifndef VURKEL_MAIN_TIMELINECLOCK_H
#define VURKEL_MAIN_TIMELINECLOCK_H

#include <cstdint>
#include <functional>

class TimelineSteps;

class TimelineClock
{
public:
    static constexpr double SNAP_MS = 30.0;
    static constexpr double SLEW = 0.02;  // share of a small gap closed per frame
    static constexpr double STALL_MS = 1500.0;
    static constexpr double START_WAIT_MS = 4000.0;
    static constexpr double STALL_FRAME_MS = 100.0; // most a single frame adds to a stall

    // `engineStart`: the engine clock (ms) when the music started.
    explicit TimelineClock(std::uint32_t engineStart);

    // Milliseconds of the timeline now, never less than before. `engineNow` is the engine clock;
    // `musicMs` the music heard since its start, or null when no device keeps that clock.
    double now(std::uint32_t engineNow, const double* musicMs);
    // True while the music's clock is followed (it was offered and has not been given up).
    bool followsMusic() const { return followingMusic; }

private:
    std::uint32_t engineStart;
    double offset = 0.0;     // timeline = engine elapsed + offset
    double latest = 0.0;
    bool followingMusic = false;
    bool musicGivenUp = false;
    double lastMusic = -1.0;
    bool musicMoved = false;
    double lastEngine = 0.0;
    double stalledMs = 0.0;
};

// Steps to run before a frame for `timelineMs`: those up to the step after it (stepBefore + 1,
// since the frame blends between the two) that have not run yet (`done`).
std::uint64_t stepsDue(double timelineMs, std::uint64_t done);

// The most the steps run before one frame may take, in ms. Every step due runs while they fit (a
// step costs well under a millisecond: a frame of 0.8 s runs its 53 in a few), so the timeline
// keeps to its clock on any renderer. Steps that together take longer (a machine that cannot keep
// up even with the updates, a step that hangs for a while) leave the rest to the next frame,
// which is still shown and still reads Escape and the stop signals: the timeline slips.
constexpr double CATCH_UP_BUDGET_MS = 250.0;

// The catch-up before one frame: runs the steps due by `timelineMs`, as TimelineSteps::runWithin
// does with CATCH_UP_BUDGET_MS, none while the steps hold at a cut (TimelineSteps::holdsAtCut);
// `elapsedMs()` is the time since the catch-up began. True once the last scene has ended.
bool catchUp(TimelineSteps& steps, double timelineMs, const std::function<double()>& elapsedMs,
             const std::function<void(unsigned int)>& onStep);

#endif
