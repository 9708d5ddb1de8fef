#include "main/TimelineClock.h"

#include "Scenes/Timeline.h"

#include <algorithm>
#include <cmath>

TimelineClock::TimelineClock(std::uint32_t engineStart) : engineStart(engineStart)
{
}

double TimelineClock::now(std::uint32_t engineNow, const double* musicMs)
{
    // Unsigned subtraction stays right when the 32-bit counter wraps: from 4294967290 to 10 is 16
    // ms.
    const double engine = static_cast<std::uint32_t>(engineNow - engineStart);
    if (musicMs && !musicGivenUp)
    {
        const double gap = *musicMs - (engine + offset);
        // The first reading sets the phase; later ones pull gently, or at once on a real jump.
        offset += !followingMusic || std::fabs(gap) > SNAP_MS ? gap : gap * SLEW;
        followingMusic = true;

        // Counts engine time while the reading stands still. The cap per call means one long
        // freeze cannot use up the limit: 1500 ms takes at least 15 calls.
        if (*musicMs == lastMusic)
            stalledMs += std::min(engine - lastEngine, STALL_FRAME_MS);
        else
            stalledMs = 0.0;
        musicMoved = musicMoved || *musicMs > 0.0;
        lastMusic = *musicMs;
        if (stalledMs >= (musicMoved ? STALL_MS : START_WAIT_MS))
        {
            musicGivenUp = true;
            followingMusic = false;
        }
    }
    else
        followingMusic = false;
    lastEngine = engine;
    latest = std::max(latest, engine + offset);
    return latest;
}

std::uint64_t stepsDue(double timelineMs, std::uint64_t done)
{
    const std::uint64_t needed = stepBefore(timelineMs) + 1;
    return needed <= done ? 0 : needed - done;
}

bool catchUp(TimelineSteps& steps, double timelineMs, const std::function<double()>& elapsedMs,
             const std::function<void(unsigned int)>& onStep)
{
    if (steps.holdsAtCut())
        return steps.finished();
    return steps.runWithin(steps.stepsRun() + stepsDue(timelineMs, steps.stepsRun()), CATCH_UP_BUDGET_MS, elapsedMs,
                           onStep);
}
