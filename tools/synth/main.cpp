// vurkel-synth OUTPUT.wav: renders the demo's music to a 44.1 kHz 16-bit stereo WAV file.
#include "Mixer.h"
#include "Score.h"
#include "TimelineCuts.h"
#include "Utils/StandardStreams.h"
#include "Wav.h"

#include <cmath>
#include <cstdio>

// Exit status 2 means a wrong argument count, 1 that the file could not be written, 0 success. The
// figures are printed only after the file is written, so a failed write leaves standard output
// without a report.
int main(int argc, char** argv)
{
    openClosedStandardStreams();
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUTPUT.wav\n", argv[0]);
        return 2;
    }
    const synth::Cuts cuts = synth::timelineCuts();
    const synth::Score score = synth::composeScore(cuts);
    synth::StereoPcm pcm;
    const synth::MixReport report = synth::renderSong(score, pcm);
    if (!synth::writeWav16(argv[1], pcm.left, pcm.right, static_cast<unsigned int>(synth::SAMPLE_RATE)))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    // Ratios to full scale become decibels as 20 log10: 0.5 prints as -6.02, 1.0 as 0.00.
    std::printf("%s: %zu notes, %.2f s, mix peak %.2f dBFS before normalisation, gain %.2f dB\n", argv[1],
                score.notes.size(), pcm.left.size() / synth::SAMPLE_RATE, 20.0 * std::log10(report.rawPeak),
                20.0 * std::log10(report.normalisedGain));
    std::printf("sections at %.3f %.3f %.3f %.3f %.3f s, end %.3f s\n", cuts.groove, cuts.breakdown, cuts.drop,
                cuts.peak, cuts.finale, cuts.end);
    // The limiter's share of samples is a fraction: 0.02 prints as 2.00 %.
    std::printf("mix peak at %.3f s; limiter down to %.1f dB, more than 1 dB on %.2f %% of the samples\n",
                report.peakTime, 20.0 * std::log10(report.limiterGain), 100.0 * report.limiterBusy);
    std::printf("bus peaks (dBFS before normalisation):");
    // A bus whose peak is 0 prints as -inf, the logarithm of zero.
    for (const auto& bus : report.busPeaks)
        std::printf(" %s %.1f", bus.first, 20.0 * std::log10(bus.second));
    std::printf("\n");
    return 0;
}
