/*
 * Interleaves two float channels into 16-bit frames and hands them to the shared writer.
 */
#include "Wav.h"

#include "../capture/Wav.h" // the one WAV writer, shared with the capture tool

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace synth
{
std::int16_t toPcm16(float sample)
{
    // Clamping first keeps the cast in range; 0.5 gives 16383.5, rounded away from zero to 16384,
    // and -1.0 gives -32767.
    const double scaled = std::round(std::clamp(static_cast<double>(sample), -1.0, 1.0) * 32767.0);
    return static_cast<std::int16_t>(scaled);
}

bool writeWav16(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
                unsigned int rate)
{
    // The longer channel's extra samples are dropped.
    const std::size_t frames = std::min(left.size(), right.size());
    std::vector<std::int16_t> interleaved(2 * frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        interleaved[2 * i] = toPcm16(left[i]);
        interleaved[2 * i + 1] = toPcm16(right[i]);
    }
    std::string error;
    return writeWav(path, interleaved, 2, rate, error);
}
}
