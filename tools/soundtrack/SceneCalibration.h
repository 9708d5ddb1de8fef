// What each scene of the timeline gets from the music: the spectrum the demo reads at each of
// its steps (the 1024 samples of the first channel that start at the step's moment), against
// the thresholds the scenes react to.
#ifndef VURKEL_SOUNDTRACK_SCENECALIBRATION_H
#define VURKEL_SOUNDTRACK_SCENECALIBRATION_H

#include "Music/Mp3Decoder.h"
#include "Objects/Grid.h"
#include "Scenes/WorldScene.h"
#include "Scenes/ImpulsesScene.h"
#include "Scenes/Timeline.h"

#include <vector>

namespace soundtrack
{
// The scenes' own thresholds: the glow pulse on one bin, impulse waves from the lowest bins.
constexpr unsigned int PULSE_BIN = ShotScene::BASS_BIN;
constexpr float PULSE_THRESHOLD = ShotScene::BASS_TRIGGER;
constexpr float IMPULSE_THRESHOLD = ImpulsesScene::IMPULSE_THRESHOLD;
static_assert(WorldScene::IMPULSE_THRESHOLD == IMPULSE_THRESHOLD, "both impulse scenes share one threshold");
constexpr double KICK_RESPONSE = 0.060;    // a kick counts as seen if the pulse fires this soon after it
constexpr double KICK_AFTERGLOW = 0.150;   // a pulse step this soon after a kick belongs to the beat
constexpr int GRID_BINS = Grid::SPECTRUM_GROUPS;

struct StepSpectrum
{
    std::uint64_t step; // the timeline step that reads it (its moment is step x 15 ms)
    unsigned int scene; // the scene that step updates
    float bins[GRID_BINS];
};

// One entry per step of `plan`.
std::vector<StepSpectrum> spectrumPerStep(const Pcm& pcm, const TimelinePlan& plan);

struct SceneFigures
{
    long steps = 0;
    long pulse = 0;      // bin 2 >= 0.25
    long offBeat = 0;    // of which no kick in the 150 ms before (or within the window's reach)
    long kicks = 0;      // kicks whose onset falls in the scene
    long kicksSeen = 0;  // of which the pulse fires within 60 ms
    long low8 = 0;       // a bin of 0-7 above 0.2
    long low10 = 0;      // a bin of 0-9 above 0.2
    long visible = 0;    // mean of bins 0-15 >= 0.05: the grid visibly raised
    double meanSum = 0.0;

    double percentOf(long part) const { return steps ? 100.0 * part / steps : 0.0; }
    double kicksSeenPercent() const { return kicks ? 100.0 * kicksSeen / kicks : 0.0; }
};

// Figures per scene, in playing order; `kicks` are onsets in seconds.
std::vector<SceneFigures> calibrateScenes(const std::vector<StepSpectrum>& steps, const TimelinePlan& plan,
                                          const std::vector<double>& kicks);
}

#endif
