// 16-bit stereo PCM WAV output through the capture tool's writer, rounded to the nearest step (no
// dither: the same samples always give the same bytes).
#ifndef VURKEL_SYNTH_WAV_H
#define VURKEL_SYNTH_WAV_H

#include <cstdint>
#include <string>
#include <vector>

namespace synth
{
// Samples at full scale 1.0; values beyond it are clamped. False if the file cannot be written.
// The 16-bit value a sample is written as.
std::int16_t toPcm16(float sample);

bool writeWav16(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
                unsigned int rate);
}

#endif
