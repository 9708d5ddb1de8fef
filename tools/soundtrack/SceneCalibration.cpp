#include "SceneCalibration.h"

#include "Music/SpectrumAnalyser.h"

#include <algorithm>

namespace soundtrack
{
namespace
{
// The window that starts at a step's moment already holds a sound that begins up to its length later.
const double WINDOW_SECONDS = static_cast<double>(SpectrumAnalyser::WINDOW_SIZE) / TimelineSteps::MUSIC_RATE;

double momentOf(std::uint64_t step)
{
    return TimelinePlan::secondsAt(step);
}

// Both ends are inclusive. The binary search needs ascending kicks, and checking the first one at
// or after t - before is enough because later ones lie further off.
bool kickWithin(const std::vector<double>& kicks, double t, double before, double after)
{
    const auto first = std::lower_bound(kicks.begin(), kicks.end(), t - before);
    return first != kicks.end() && *first <= t + after;
}
}

std::vector<StepSpectrum> spectrumPerStep(const Pcm& pcm, const TimelinePlan& plan)
{
    SpectrumAnalyser analyser;
    std::vector<float> window(SpectrumAnalyser::WINDOW_SIZE);
    std::vector<StepSpectrum> steps;
    for (std::uint64_t k = 1; k <= plan.stepCount; ++k)
    {
        SpectrumAnalyser::windowAt(pcm.samples.data(), pcm.frames(), pcm.channels, 0, TimelineSteps::musicFrameOf(k),
                                   window.data());
        // Steps count from 1 but sceneAt counts from 0, so step 1 belongs to the scene at 0.
        StepSpectrum step{k, plan.sceneAt(k - 1), {}};
        analyser.analyse(window.data(), step.bins, GRID_BINS);
        steps.push_back(step);
    }
    return steps;
}

std::vector<SceneFigures> calibrateScenes(const std::vector<StepSpectrum>& steps, const TimelinePlan& plan,
                                          const std::vector<double>& kicks)
{
    std::vector<SceneFigures> scenes(plan.sceneStarts.size());
    for (const StepSpectrum& step : steps)
    {
        if (step.scene >= scenes.size())
            continue;
        SceneFigures& scene = scenes[step.scene];
        const double t = momentOf(step.step);
        ++scene.steps;
        if (step.bins[PULSE_BIN] >= PULSE_THRESHOLD)
        {
            ++scene.pulse;
            if (!kickWithin(kicks, t, KICK_AFTERGLOW, WINDOW_SECONDS))
                ++scene.offBeat;
        }
        double mean = 0.0;
        bool low8 = false, low10 = false;
        for (int bin = 0; bin < GRID_BINS; ++bin)
        {
            low8 = low8 || (bin < int(ImpulsesScene::IMPULSE_BANDS) && step.bins[bin] > IMPULSE_THRESHOLD);
            low10 = low10 || (bin < int(WorldScene::IMPULSE_BANDS) && step.bins[bin] > IMPULSE_THRESHOLD);
            mean += step.bins[bin] / GRID_BINS;
        }
        scene.low8 += low8;
        scene.low10 += low10;
        scene.meanSum += mean;
        scene.visible += mean >= 0.05;
    }
    for (double kick : kicks)
    {
        const auto stepOf = [](double seconds) { return static_cast<std::uint64_t>(seconds * 1000.0 / TIMELINE_STEP_MS); };
        const unsigned int scene = plan.sceneAt(stepOf(kick));
        if (scene >= scenes.size())
            continue;
        ++scenes[scene].kicks;
        // Steps whose window reaches the kick, up to KICK_RESPONSE after it.
        const bool seen = std::any_of(steps.begin(), steps.end(), [&](const StepSpectrum& step) {
            const double t = momentOf(step.step);
            return t >= kick - WINDOW_SECONDS && t <= kick + KICK_RESPONSE && step.bins[PULSE_BIN] >= PULSE_THRESHOLD;
        });
        scenes[scene].kicksSeen += seen;
    }
    return scenes;
}
}
