// A Music whose spectrum the test writes: the scenes read it through getSpectrum as they read the
// real one. Nothing is opened or decoded; everything but the spectrum is the real, idle player.
#ifndef VURKEL_TESTS_FAKEMUSIC_H
#define VURKEL_TESTS_FAKEMUSIC_H

#include "Music/Music.h"

#include <vector>

class FakeMusic : public Music
{
public:
    // The spectrum every later getSpectrum call copies out (missing bins read 0).
    void setSpectrum(const std::vector<float>& bins) { scriptedBins = bins; }
    // Sets bin `index` to `value`, leaving the others.
    void setBin(unsigned int index, float value)
    {
        if (scriptedBins.size() <= index)
            scriptedBins.resize(index + 1, 0.0f);
        scriptedBins[index] = value;
    }
    // With no channel, getSpectrum leaves the caller's array untouched, as the real player does.
    void setPlaying(bool playing) { scriptedPlaying = playing; }
    // Number of getSpectrum calls and the precision of the last one since the last reset().
    unsigned int spectrumCalls() const { return calls; }
    unsigned int lastPrecision() const { return precisionSeen; }
    // Silence, playing, counters at zero.
    void reset()
    {
        scriptedBins.clear();
        scriptedPlaying = true;
        calls = 0;
        precisionSeen = 0;
    }

    void getSpectrum(float* spectrum, unsigned int precision) override
    {
        ++calls;
        precisionSeen = precision;
        if (!scriptedPlaying)
            return;
        for (unsigned int i = 0; i < precision; ++i)
            spectrum[i] = i < scriptedBins.size() ? scriptedBins[i] : 0.0f;
    }

private:
    std::vector<float> scriptedBins;
    bool scriptedPlaying = true;
    unsigned int calls = 0;
    unsigned int precisionSeen = 0;
};

#endif
