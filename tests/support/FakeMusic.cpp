/*
 * Defines the Music member functions as stubs that open and play nothing, with getSpectrum alone
 * giving out data: the bins a test set beforehand through the fakemusic functions. The script and
 * the counters live at file scope, so every Music object shares them and they carry over from one
 * test to the next until reset() is called.
 */
#include "FakeMusic.h"

#include "Music/Music.h"

#include <algorithm>
#include <cstring>

struct Music::System {};
struct Music::Sound {};
struct Music::Channel {};

namespace
{
std::vector<float> scriptedBins;
bool scriptedPlaying = true;
unsigned int calls = 0;
unsigned int precisionSeen = 0;
}

namespace fakemusic
{
void setSpectrum(const std::vector<float>& bins) { scriptedBins = bins; }
void setBin(unsigned int index, float value)
{
    // Grows only when needed: bin 3 on an empty script gives four bins, the first three at 0.
    if (scriptedBins.size() <= index)
        scriptedBins.resize(index + 1, 0.0f);
    scriptedBins[index] = value;
}
void setPlaying(bool playing) { scriptedPlaying = playing; }
unsigned int spectrumCalls() { return calls; }
unsigned int lastPrecision() { return precisionSeen; }
void reset()
{
    scriptedBins.clear();
    scriptedPlaying = true;
    calls = 0;
    precisionSeen = 0;
}
}

Music::Music() = default;
Music::~Music() = default;
bool Music::create() { return true; }
bool Music::loadFile(const std::string&) { return true; }
void Music::play() {}
void Music::pause() {}
void Music::stop() {}
void Music::update() {}

void Music::getSpectrum(float* spectrum, unsigned int precision)
{
    // Counted before the playing check, so calls made while stopped show up too.
    ++calls;
    precisionSeen = precision;
    if (!scriptedPlaying)
        return;
    for (unsigned int i = 0; i < precision; ++i)
        spectrum[i] = i < scriptedBins.size() ? scriptedBins[i] : 0.0f;
}

unsigned int Music::getMsLength() const { return 0; }
unsigned int Music::getMsPosition() const { return 0; }
void Music::setMsPosition(unsigned int) {}
char* Music::getName() const
{
    // A new array on each call, to be released with delete[].
    char* name = new char[50];
    std::strcpy(name, "fake");
    return name;
}

void Music::setSpectrumMoment(std::uint64_t) {}
bool Music::getHeardMs(double&) const { return false; }
