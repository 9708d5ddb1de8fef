// Measurements of a rendered track, shared by the calibration tool and the soundtrack tests:
// loudness as broadcast meters read it, the spectrum's slope, and the moments at which the
// music changes section, found in the audio itself (no score needed).
#ifndef VURKEL_SOUNDTRACK_TRACKANALYSIS_H
#define VURKEL_SOUNDTRACK_TRACKANALYSIS_H

#include "Music/Mp3Decoder.h"

#include <vector>

namespace soundtrack
{
struct LoudnessFigures
{
    double integrated;   // LUFS, gated (ITU-R BS.1770)
    double range;        // LU, 10th to 95th percentile of the gated 3 s loudness (EBU Tech 3342)
    double truePeakDb;   // dBTP, peak of the signal oversampled four times
    double samplePeakDb; // dBFS
};

LoudnessFigures measureLoudness(const Pcm& pcm);

// Mean power per hertz of both channels over the whole track in each band [edges[i], edges[i+1]),
// in dB (only differences between bands mean anything).
std::vector<double> bandDensityDb(const Pcm& pcm, const std::vector<double>& edgesHz);

// Kick onsets in seconds, in order: where the low band matches a kick's pitch sweep (normalised
// correlation with `templates`, mono kicks at the track's rate, the first milliseconds of each).
std::vector<double> findKicks(const Pcm& pcm, const std::vector<std::vector<float>>& templates);

// A crash: the onset after which the power above 4 kHz over the next BRIGHT_AFTER seconds
// exceeds that of the BRIGHT_BEFORE seconds before by the most (a long bright tail after a step,
// where hats ring for a tenth of a second and a riser swells gradually).
constexpr double BRIGHT_BEFORE = 0.1;
constexpr double BRIGHT_AFTER = 0.3;
// How far from the cut a section's crash is sought.
constexpr double CRASH_SEARCH = 0.5;

// The strongest crash onset within `window` seconds of `around`; `strength` gets the ratio of the
// power after it to the power before it.
double findBrightOnset(const Pcm& pcm, double around, double window, double& strength);

// Section changes found in the audio.
struct SectionEvents
{
    double drumsIn;   // first kick
    double drumsOut;  // first beat without a kick: the kick before the long break + the beat
    double drop;      // first kick after that break
    double peak;      // the crash under which the lead comes in (sought near `peakHint`)
    double finale;    // the crash on which hats and clap drop out (sought near `finaleHint`)
};

SectionEvents findSectionEvents(const Pcm& pcm, const std::vector<double>& kicks, double peakHint, double finaleHint);
}

#endif
