// Renders the whole score: every note into its bus, then per sample the kick-keyed ducking,
// the echo and reverb sends, the fades, and finally one gain that puts the peak at a fixed level.
#ifndef VURKEL_SYNTH_MIXER_H
#define VURKEL_SYNTH_MIXER_H

#include "Music/Mp3Decoder.h"
#include "Score.h"

#include <utility>
#include <vector>

namespace synth
{
// Peak of the finished mix, in dBFS.
constexpr double TARGET_PEAK_DB = -1.5;

struct StereoPcm
{
    std::vector<float> left;
    std::vector<float> right;
};

struct MixReport
{
    double rawPeak;        // after the limiter, before normalisation, linear
    double normalisedGain; // linear gain applied to reach TARGET_PEAK_DB
    double peakTime;       // seconds
    double limiterGain;    // deepest gain the limiter applied, linear
    double limiterBusy;    // share of the time it turned the mix down by more than 1 dB
    std::vector<std::pair<const char*, double>> busPeaks; // each bus after its gain and fade, linear
};

MixReport renderSong(const Score& score, StereoPcm& out);

// The song as its 16-bit WAV holds it, read back with full scale at 1.0.
Pcm renderAsWritten(const Score& score);
}

#endif
