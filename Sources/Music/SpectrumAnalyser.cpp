/*
 * Measures how strong each frequency band is in a block of 1024 samples. The constructor prepares
 * the window and its matching scale once; windowAt() cuts a block from a looping track, and
 * analyse() weights it, transforms it and scales the magnitudes. The work buffers are members, so
 * one object serves one analyse() call at a time.
 */
#include "Music/SpectrumAnalyser.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

SpectrumAnalyser::SpectrumAnalyser()
    : config(kiss_fftr_alloc(WINDOW_SIZE, 0, nullptr, nullptr)),
      window(WINDOW_SIZE),
      windowed(WINDOW_SIZE),
      spectrumOut(2 * (BIN_COUNT + 1)),
      scale(0.0f)
{
    double sum = 0.0;
    for (unsigned int n = 0; n < WINDOW_SIZE; ++n)
    {
        // Triangle window, peak 1 in the middle.
        const double centre = (WINDOW_SIZE - 1) / 2.0;
        // The added 1 keeps the end samples above zero: n = 0 weighs 1 / 512.5, about 0.002.
        window[n] = static_cast<float>(1.0 - std::fabs((n - centre) / (centre + 1.0)));
        sum += window[n];
    }
    // An amplitude-1 sine centred on a bin gives |X| = sum(w) / 2 there.
    scale = static_cast<float>(2.0 / sum);
}

SpectrumAnalyser::~SpectrumAnalyser()
{
    kiss_fftr_free(config);
}

void SpectrumAnalyser::analyse(const float* samples, float* spectrum, unsigned int precision)
{
    for (unsigned int n = 0; n < WINDOW_SIZE; ++n)
        windowed[n] = samples[n] * window[n];
    // kiss_fftr writes WINDOW_SIZE / 2 + 1 bins, hence the extra pair in the buffer; that last bin
    // is not reported.
    kiss_fft_cpx* out = reinterpret_cast<kiss_fft_cpx*>(spectrumOut.data());
    kiss_fftr(config, windowed.data(), out);
    for (unsigned int i = 0; i < precision; ++i)
        spectrum[i] = i < BIN_COUNT ? std::hypot(out[i].r, out[i].i) * scale : 0.0f;
}

void SpectrumAnalyser::windowAt(const float* interleaved, std::size_t frames, unsigned int channels,
                                unsigned int channel, std::uint64_t moment, float* out)
{
    if (frames == 0)
    {
        std::fill(out, out + WINDOW_SIZE, 0.0f);
        return;
    }
    // With 3000 frames, moment 5990 starts at frame 2990: ten samples, then on from frame 0.
    std::size_t frame = static_cast<std::size_t>(moment % frames);
    for (unsigned int n = 0; n < WINDOW_SIZE; ++n)
    {
        out[n] = interleaved[frame * channels + channel];
        if (++frame == frames)
            frame = 0;
    }
}
