// How the desktop's frames follow the display. Swaps synced to the display's refresh (vsync) pace
// them best: each frame is shown at a refresh, whatever the rate. Without a sync (turned off, not
// granted by the driver, or granted yet not kept: a display without a refresh to wait for), the
// engine waits out each frame's interval itself, at the refresh rate the X server reports for the
// screen, else at DEFAULT_RATE_HZ. Classic SDL 1.2 over Mesa's llvmpipe grants none, under Xvfb
// and Xorg alike.
//
// Whether a granted sync is kept is seen in the first swaps: the frames of a synced swap cannot
// come faster than the refresh, so intervals well under its period mean the swaps do not wait.
#ifndef VURKEL_TARNIS_DISPLAYPACING_H
#define VURKEL_TARNIS_DISPLAYPACING_H

#include <cstddef>
#include <vector>

struct DisplayPacing
{
    static constexpr double DEFAULT_RATE_HZ = 60.0;

    enum class Means
    {
        Vsync,   // the swap waits for the refresh; the engine does not wait
        Waiting, // the engine sleeps out each interval
    };
    // Why the frames are paced the way they are, for the frame report.
    enum class Reason
    {
        VsyncKept,       // asked, granted and kept
        VsyncOff,        // vsync 0
        VsyncRefused,    // the driver did not grant it
        SwapsDidNotWait, // granted, but the first swaps came faster than the refresh
    };

    Means means = Means::Waiting;
    Reason reason = Reason::VsyncOff;
    double rateHz = DEFAULT_RATE_HZ;
    bool rateFromServer = false; // the X server's rate, not the assumed one

    double intervalMs() const { return 1000.0 / rateHz; }
    bool operator==(const DisplayPacing& other) const
    {
        return means == other.means && reason == other.reason && rateHz == other.rateHz &&
               rateFromServer == other.rateFromServer;
    }
    // How and why, for the report after the rate: "by vsync, the X server's rate", "by waiting,
    // assumed (vsync 0; the X server gives no rate)". A phrase of static storage.
    const char* describe() const;
};

// The pacing at start-up: `vsyncAsked` the setting, `vsyncGranted` what the driver says after
// the video mode is set, `serverRateHz` the screen's refresh rate (0 when the server gives none).
DisplayPacing choosePacing(bool vsyncAsked, bool vsyncGranted, double serverRateHz);

// How many of the first swaps' intervals are judged, and how many before them are left out (the
// first frames carry the start-up's own delays).
constexpr std::size_t SWAP_CHECK_SKIPPED = 8;
constexpr std::size_t SWAP_CHECK_FRAMES = 32;
// A synced swap's frames come no faster than this share of the refresh period (a refresh rate a
// little off the one reported included).
constexpr double SYNCED_SHARE_OF_PERIOD = 0.75;

// The pacing once the first swaps' intervals are known (SWAP_CHECK_SKIPPED + SWAP_CHECK_FRAMES of
// them; fewer leave it as it is): a sync whose median interval is under SYNCED_SHARE_OF_PERIOD of
// the period gives way to waiting at the same rate.
DisplayPacing checkedPacing(const DisplayPacing& chosen, const std::vector<double>& firstIntervalsMs);

// A video mode's refresh rate: the dot clock (kHz, as X reports it) over the pixels of a whole
// frame, blanking included; 0 for a mode without totals.
double modeRefreshHz(int dotClockKHz, int hTotal, int vTotal);

// When the next frame may be shown while waiting: one interval after the last one's `targetMs`,
// or `nowMs` when that is already more than half an interval past (a late frame does not make the
// next ones come early to catch up). Any clock in ms.
double nextFrameTarget(double targetMs, double nowMs, double intervalMs);

#endif
