// A scripted stand-in for Music, linked instead of the real player into the scene suite.
// Scenes call Music::getSpectrum as usual; the test decides what they read.
#ifndef VURKEL_TESTS_FAKEMUSIC_H
#define VURKEL_TESTS_FAKEMUSIC_H

#include <vector>

namespace fakemusic
{
// The spectrum every later getSpectrum call copies out (missing bins read 0).
void setSpectrum(const std::vector<float>& bins);
// Sets bin `index` to `value`, leaving the others.
void setBin(unsigned int index, float value);
// With no channel, getSpectrum leaves the caller's array untouched, as the real player does.
void setPlaying(bool playing);
// Number of getSpectrum calls and the precision of the last one since the last reset().
unsigned int spectrumCalls();
unsigned int lastPrecision();
// Silence, playing, counters at zero.
void reset();
}

#endif
