// Shared helpers of the music suite: scratch folders, generated WAV/MP3 files, captured stderr.
#ifndef VURKEL_TESTS_MUSICTESTSUPPORT_H
#define VURKEL_TESTS_MUSICTESTSUPPORT_H

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace musictest
{
namespace fs = std::filesystem;

// Interleaved samples of a sine per channel; channel c runs at frequencies[c].
inline std::vector<float> sines(unsigned int rate, const std::vector<double>& frequencies,
                                std::size_t frames, double amplitude)
{
    // The arc cosine of -1 is pi, which avoids M_PI, a constant outside standard C++.
    const double pi = std::acos(-1.0);
    std::vector<float> samples;
    samples.reserve(frames * frequencies.size());
    // Frames on the outside and channels on the inside give the interleaved order: with two
    // channels, frame n lands at indices 2n and 2n + 1.
    for (std::size_t n = 0; n < frames; ++n)
        for (std::size_t c = 0; c < frequencies.size(); ++c)
            // Cosine phase: the first sample is loud, which makes the start easy to find.
            samples.push_back(static_cast<float>(amplitude * std::cos(2.0 * pi * frequencies[c] * n / rate)));
    return samples;
}

// 16-bit PCM WAV.
inline void writeWav(const std::string& path, unsigned int rate, unsigned int channels,
                     const std::vector<float>& samples)
{
    std::ofstream out(path, std::ios::binary);
    // Both helpers copy the integer's bytes in host order, which matches WAV's little-endian
    // fields only on a little-endian machine.
    auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The sample vector already counts every channel, so two bytes each is the whole payload:
    // 44100 stereo frames are 88200 samples, or 176400 bytes.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 8 for "WAVEfmt ", 4 for the chunk size, 16
    // of format and 8 of data header make 36.
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(static_cast<std::uint16_t>(channels));
    put32(rate);
    put32(rate * channels * 2);
    put16(static_cast<std::uint16_t>(channels * 2));
    put16(16);
    out.write("data", 4);
    put32(dataBytes);
    // Samples must stay within -1 to 1, as a larger one would not fit 16 bits; 0.5 becomes 16384.
    for (float s : samples)
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint(s * 32767.0f))));
}

inline bool haveLame()
{
    return std::system("command -v lame >/dev/null 2>&1") == 0;
}

// Encodes `samples` to `mp3Path` through lame (which writes the gapless Info tag).
inline bool writeMp3(const std::string& mp3Path, unsigned int rate, unsigned int channels,
                     const std::vector<float>& samples, int kbps)
{
    // The intermediate WAV stays beside the MP3, so the caller's folder has to clean up both.
    const std::string wavPath = mp3Path + ".wav";
    writeWav(wavPath, rate, channels, samples);
    // The quotes let paths hold spaces, but not a single quote.
    const std::string command = "lame --quiet --cbr -b " + std::to_string(kbps) + " '" + wavPath +
                                "' '" + mp3Path + "'";
    return std::system(command.c_str()) == 0;
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // caller reopens it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Counts newline characters, so an unterminated last line adds nothing: "a\nb" gives 1.
inline std::size_t lineCount(const std::string& text)
{
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}
}

// A macro because GTEST_SKIP returns from the function it is written in; inside a helper it would
// leave only that helper.
#define VURKEL_REQUIRE_LAME()                                   \
    do                                                          \
    {                                                           \
        if (!musictest::haveLame())                             \
            GTEST_SKIP() << "lame is not installed";            \
    } while (0)

#endif
