#include "Tarnis/DisplayPacing.h"

#include "Utils/Percentile.h"

#include <algorithm>

const char* DisplayPacing::describe() const
{
    // By reason, then by where the rate comes from: assumed, the server's.
    static const char* const PHRASES[4][2] = {
        {"by vsync, assumed (the X server gives no rate)", "by vsync, the X server's rate"},
        {"by waiting, assumed (vsync 0; the X server gives no rate)", "by waiting, the X server's rate (vsync 0)"},
        {"by waiting, assumed (the driver refused vsync; the X server gives no rate)",
         "by waiting, the X server's rate (the driver refused vsync)"},
        {"by waiting, assumed (vsync granted, but the swaps did not wait; the X server gives no rate)",
         "by waiting, the X server's rate (vsync granted, but the swaps did not wait)"},
    };
    return PHRASES[static_cast<int>(reason)][rateFromServer ? 1 : 0];
}

DisplayPacing choosePacing(bool vsyncAsked, bool vsyncGranted, double serverRateHz)
{
    DisplayPacing pacing;
    pacing.rateFromServer = serverRateHz > 0.0;
    pacing.rateHz = pacing.rateFromServer ? serverRateHz : DisplayPacing::DEFAULT_RATE_HZ;
    if (vsyncAsked && vsyncGranted)
    {
        pacing.means = DisplayPacing::Means::Vsync;
        pacing.reason = DisplayPacing::Reason::VsyncKept;
    }
    else
        pacing.reason = vsyncAsked ? DisplayPacing::Reason::VsyncRefused : DisplayPacing::Reason::VsyncOff;
    return pacing;
}

DisplayPacing checkedPacing(const DisplayPacing& chosen, const std::vector<double>& firstIntervalsMs)
{
    if (chosen.means != DisplayPacing::Means::Vsync || firstIntervalsMs.size() < SWAP_CHECK_SKIPPED + SWAP_CHECK_FRAMES)
        return chosen;
    std::vector<double> judged(firstIntervalsMs.begin() + SWAP_CHECK_SKIPPED,
                               firstIntervalsMs.begin() + SWAP_CHECK_SKIPPED + SWAP_CHECK_FRAMES);
    std::sort(judged.begin(), judged.end());
    if (nearestRankOfSorted(judged, 0.5) >= SYNCED_SHARE_OF_PERIOD * chosen.intervalMs())
        return chosen;
    DisplayPacing waiting = chosen;
    waiting.means = DisplayPacing::Means::Waiting;
    waiting.reason = DisplayPacing::Reason::SwapsDidNotWait;
    return waiting;
}

double nextFrameTarget(double targetMs, double nowMs, double intervalMs)
{
    const double next = targetMs + intervalMs;
    return nowMs - next > intervalMs / 2.0 ? nowMs : next;
}

double modeRefreshHz(int dotClockKHz, int hTotal, int vTotal)
{
    if (dotClockKHz <= 0 || hTotal <= 0 || vTotal <= 0)
        return 0.0;
    return dotClockKHz * 1000.0 / (static_cast<double>(hTotal) * vTotal);
}
