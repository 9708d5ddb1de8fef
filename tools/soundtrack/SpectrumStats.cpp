// vurkel-spectrum-stats [MP3 | --render]: how the scenes will see the music. Decodes the track with
// the demo's own decoder (or renders the score as the synthesiser writes its WAV), reads its
// spectrum the way the demo does (at each 15 ms step of the timeline, the 1024 samples of the
// first channel that start at the step's moment) and prints per scene the figures the scenes react
// to; then where the music changes section against the picture's cuts, loudness, the spectrum's
// slope above 2 kHz, levels and the loop point. Scene spans come from the timeline itself.
#include "Instruments.h"
#include "Mixer.h"
#include "Music/Mp3Decoder.h"
#include "SceneCalibration.h"
#include "Score.h"
#include "TimelineCuts.h"
#include "TrackAnalysis.h"
#include "Utils/StandardStreams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using soundtrack::SceneFigures;
using soundtrack::StepSpectrum;

// Takes an amplitude, hence the factor 20: 0.5 gives -6.02 dB. Silence prints as -999 rather than
// minus infinity.
double toDb(double linear)
{
    return linear > 0.0 ? 20.0 * std::log10(linear) : -999.0;
}

void printSpectrumTable(const std::vector<SceneFigures>& scenes)
{
    std::printf("| scene | steps | bin2 >= 0.25 | of which off the beat | kicks | kicks seen | bins 0-7 > 0.2 | "
                "bins 0-9 > 0.2 | mean bins 0-15 | steps with mean 0-15 >= 0.05 |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t s = 0; s < scenes.size(); ++s)
    {
        const SceneFigures& f = scenes[s];
        char seen[16] = "-";
        if (f.kicks)
            std::snprintf(seen, sizeof seen, "%ld %%", std::lround(f.kicksSeenPercent()));
        std::printf("| %zu %s | %ld | %.1f %% | %.1f %% | %ld | %s | %.1f %% | %.1f %% | %.3f | %.1f %% |\n", s + 1,
                    TIMELINE_SCENES[s].name, f.steps, f.percentOf(f.pulse), f.percentOf(f.offBeat), f.kicks, seen,
                    f.percentOf(f.low8), f.percentOf(f.low10), f.steps ? f.meanSum / f.steps : 0.0,
                    f.percentOf(f.visible));
    }
}

// The grid raises group g to 15 x bin g whenever that beats its sinking height: a bin moves the
// picture when it often reads 0.05 (height 0.75) or more.
void printGridBins(const std::vector<StepSpectrum>& steps, unsigned int scene)
{
    std::printf("\nscene %u %s, bins 0-15: mean / %% steps >= 0.05 / %% steps > 0.2 / max\n", scene + 1,
                TIMELINE_SCENES[scene].name);
    for (int bin = 0; bin < soundtrack::GRID_BINS; ++bin)
    {
        long count = 0, visible = 0, loud = 0;
        double sum = 0.0, top = 0.0;
        for (const StepSpectrum& step : steps)
        {
            if (step.scene != scene)
                continue;
            ++count;
            sum += step.bins[bin];
            visible += step.bins[bin] >= 0.05f;
            loud += step.bins[bin] > soundtrack::IMPULSE_THRESHOLD;
            top = std::max(top, static_cast<double>(step.bins[bin]));
        }
        std::printf("%s%d: %.3f / %.0f %% / %.0f %% / %.2f", bin ? "; " : "", bin, count ? sum / count : 0.0,
                    count ? 100.0 * visible / count : 0.0, count ? 100.0 * loud / count : 0.0, top);
    }
    std::printf("\n");
}

void printEvents(const Pcm& pcm, const synth::Cuts& cuts, const std::vector<double>& kicks)
{
    // The planned peak and finale serve as hints for where to search, while the groove, breakdown
    // and drop are found from the kicks alone and so test the plan independently.
    const soundtrack::SectionEvents events = soundtrack::findSectionEvents(pcm, kicks, cuts.peak, cuts.finale);
    struct Row
    {
        double cut;
        const char* what;
        double event;
    };
    // Pairs each cut planned for the picture with the moment measured in the audio. With fewer
    // than five kicks the measured moments are all 0.
    const Row rows[] = {
        {cuts.groove, "first kick", events.drumsIn},
        {cuts.breakdown, "drums stop (first beat without kick)", events.drumsOut},
        {cuts.drop, "the drop (first kick after the break)", events.drop},
        {cuts.peak, "crash and lead", events.peak},
        {cuts.finale, "hats and clap drop out", events.finale},
    };
    std::printf("\n| cut in the picture | musical event | event at | cut late by |\n|---|---|---|---|\n");
    // Positive means that the picture changes after the music: a cut at 30.000 s against an event
    // at 29.985 s prints +15 ms.
    for (const Row& row : rows)
        std::printf("| %.3f | %s | %.3f | %+.0f ms |\n", row.cut, row.what, row.event,
                    1000.0 * (row.cut - row.event));
    double peakStrength = 0.0, finaleStrength = 0.0;
    // findSectionEvents keeps only the times of the crashes, so the same two searches run again
    // for their strengths. The hints and the search width must match those used there, or the
    // strengths would belong to other onsets.
    soundtrack::findBrightOnset(pcm, cuts.peak, soundtrack::CRASH_SEARCH, peakStrength);
    soundtrack::findBrightOnset(pcm, cuts.finale, soundtrack::CRASH_SEARCH, finaleStrength);
    std::printf("(end of the timeline %.3f s; the two crashes raise the power above 4 kHz %.1f and %.1f times)\n",
                cuts.end, peakStrength, finaleStrength);
}

void printLoudnessAndSlope(const Pcm& pcm)
{
    const soundtrack::LoudnessFigures loudness = soundtrack::measureLoudness(pcm);
    std::printf("\nintegrated %.1f LUFS, loudness range %.1f LU, true peak %.2f dBTP, sample peak %.2f dBFS\n",
                loudness.integrated, loudness.range, loudness.truePeakDb, loudness.samplePeakDb);
    // Six edges make five bands. The first, 1-2 kHz, is the reference for the second column, so
    // its own row reads 0.0. The last one is narrower than an octave, but the figures are per Hz
    // and stay comparable.
    const std::vector<double> edges = {1000, 2000, 4000, 8000, 16000, 22050};
    const std::vector<double> density = soundtrack::bandDensityDb(pcm, edges);
    std::printf("\n| octave | power per Hz, dB from the 1-2 kHz octave | against the octave below |\n|---|---|---|\n");
    for (std::size_t b = 0; b < density.size(); ++b)
    {
        std::printf("| %.0f-%.0f Hz | %.1f |", edges[b], edges[b + 1], density[b] - density[0]);
        if (b)
            std::printf(" %+.1f dB |\n", density[b] - density[b - 1]);
        else
            std::printf(" - |\n");
    }
}

void printLevels(const Pcm& pcm, const TimelinePlan& plan)
{
    const std::size_t frames = pcm.frames();
    double peak = 0.0;
    for (float s : pcm.samples)
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    std::printf("\nlength %.3f s, peak %.2f dBFS\n\n", static_cast<double>(frames) / pcm.rate, toDb(peak));
    // Width: level of the side signal (L - R) / 2 against the mid (L + R) / 2.
    std::printf("| scene | peak dBFS | RMS dBFS | side/mid dB |\n|---|---|---|---|\n");
    for (unsigned int s = 0; s < plan.sceneStarts.size(); ++s)
    {
        const double start = TimelinePlan::secondsAt(plan.sceneStarts[s]);
        const double end = TimelinePlan::secondsAt(plan.sceneStarts[s] + plan.sceneSteps(s));
        const std::size_t first = static_cast<std::size_t>(start * pcm.rate);
        const std::size_t last = std::min(frames, static_cast<std::size_t>(end * pcm.rate));
        double scenePeak = 0.0, squares = 0.0, mids = 0.0, sides = 0.0;
        for (std::size_t i = first * pcm.channels; i < last * pcm.channels; ++i)
        {
            scenePeak = std::max(scenePeak, static_cast<double>(std::fabs(pcm.samples[i])));
            squares += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
        }
        if (pcm.channels == 2)
        {
            for (std::size_t i = first; i < last; ++i)
            {
                const double mid = 0.5 * (pcm.samples[2 * i] + pcm.samples[2 * i + 1]);
                const double side = 0.5 * (pcm.samples[2 * i] - pcm.samples[2 * i + 1]);
                mids += mid * mid;
                sides += side * side;
            }
        }
        const double rms = last > first ? std::sqrt(squares / ((last - first) * pcm.channels)) : 0.0;
        const double width = mids > 0.0 ? 10.0 * std::log10(sides / mids) : 0.0;
        std::printf("| %u %s | %.2f | %.2f | %.1f |\n", s + 1, TIMELINE_SCENES[s].name, toDb(scenePeak), toDb(rms),
                    width);
    }
    std::printf("\nloop point:");
    for (unsigned int c = 0; c < pcm.channels; ++c)
    {
        const float first = pcm.samples[c];
        const float last = pcm.samples[(frames - 1) * pcm.channels + c];
        std::printf(" channel %u first %.6f last %.6f |last-first| %.6f;", c, first, last, std::fabs(last - first));
    }
    std::printf("\n");
}

}

int main(int argc, char** argv)
{
    openClosedStandardStreams();
    const std::string source = argc > 1 ? argv[1] : "data/music/vurkel.mp3";
    const TimelinePlan plan = planTimeline(synth::TIMELINE_SEED);
    const synth::Cuts cuts = synth::timelineCuts();
    // The score is composed even when an MP3 is read, because the kick templates and the expected
    // number of kicks come from it.
    const synth::Score score = synth::composeScore(cuts);
    Pcm pcm;
    if (source == "--render")
        pcm = synth::renderAsWritten(score);
    else
    {
        std::string error;
        // Decoding fails before anything goes to standard output, so a failed run leaves no
        // partial report there and ends with status 1.
        if (!decodeMp3File(source, pcm, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    std::printf("%s: %u Hz, %u channels; kicks found in the audio\n\n", source.c_str(), pcm.rate, pcm.channels);
    // Kicks are searched for in the audio rather than taken from the score, so the figures follow
    // the timing of the sound being measured. The count printed after the table shows how well the
    // search agrees with the score.
    const std::vector<double> kicks = soundtrack::findKicks(pcm, synth::kickTemplates(score, 0.025));
    const std::vector<StepSpectrum> steps = soundtrack::spectrumPerStep(pcm, plan);
    printSpectrumTable(soundtrack::calibrateScenes(steps, plan, kicks));
    std::printf("(%zu kicks found, %zu in the score)\n", kicks.size(), synth::kickTimes(score).size());
    printGridBins(steps, 1);
    printGridBins(steps, 4);
    printEvents(pcm, cuts, kicks);
    printLoudnessAndSlope(pcm);
    printLevels(pcm, plan);
    return 0;
}
