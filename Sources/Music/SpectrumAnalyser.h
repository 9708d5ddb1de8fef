// The spectrum the scenes read: a real FFT of the latest 1024 samples of one channel under a
// triangle window, as 512 linear magnitudes, bin i centred at i x rate / 1024 Hz, scaled so that
// a full-scale sine at a bin's centre reads about 1.0 in that bin.
#ifndef VURKEL_MUSIC_SPECTRUMANALYSER_H
#define VURKEL_MUSIC_SPECTRUMANALYSER_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct kiss_fftr_state;

class SpectrumAnalyser
{
public:
    static constexpr unsigned int WINDOW_SIZE = 1024;
    static constexpr unsigned int BIN_COUNT = WINDOW_SIZE / 2;

    SpectrumAnalyser();
    ~SpectrumAnalyser();
    SpectrumAnalyser(const SpectrumAnalyser&) = delete;
    SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

    // `samples`: WINDOW_SIZE values, oldest first. Writes `precision` values; bins past
    // BIN_COUNT read 0. Allocates nothing.
    void analyse(const float* samples, float* spectrum, unsigned int precision);

    // The window that stands for `moment` (a frame index) of a looping interleaved track: the
    // WINDOW_SIZE samples of `channel` that start at the moment, so that a sound shows in the
    // spectrum of the first moment it is heard at. Past the end the track starts again.
    static void windowAt(const float* interleaved, std::size_t frames, unsigned int channels, unsigned int channel,
                         std::uint64_t moment, float* out);

private:
    kiss_fftr_state* config;
    std::vector<float> window;
    std::vector<float> windowed;
    std::vector<float> spectrumOut; // interleaved re/im, BIN_COUNT + 1 pairs
    float scale;
};

#endif
