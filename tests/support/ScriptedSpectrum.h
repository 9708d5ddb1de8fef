// The spectrum a test hands a scene in each step, as the timeline hands it the music's: the test
// writes the bins, or takes the music away (the step then brings no spectrum).
#ifndef VURKEL_TESTS_SCRIPTEDSPECTRUM_H
#define VURKEL_TESTS_SCRIPTEDSPECTRUM_H

#include "Scenes/Scene.h"

#include <algorithm>
#include <vector>

class ScriptedSpectrum
{
public:
    // The bins every later step brings (missing bins read 0).
    void setSpectrum(const std::vector<float>& bins)
    {
        std::fill(scripted.begin(), scripted.end(), 0.0f);
        std::copy(bins.begin(), bins.begin() + std::min(bins.size(), scripted.size()), scripted.begin());
    }
    // Sets bin `index` to `value`, leaving the others.
    void setBin(unsigned int index, float value) { scripted[index] = value; }
    // Without music a step brings no spectrum, and the scene keeps what it had.
    void setPlaying(bool playing) { heard = playing; }
    // Silence, playing.
    void reset()
    {
        setSpectrum({});
        heard = true;
    }

    // The step at engine time `time` on `grid` with `random`.
    SceneStep at(unsigned int time, Grid& grid, GlibcRandom& random) const
    {
        return SceneStep{time, heard ? scripted.data() : nullptr, grid, random};
    }

private:
    std::vector<float> scripted = std::vector<float>(SceneStep::SPECTRUM_SIZE, 0.0f);
    bool heard = true;
};

#endif
