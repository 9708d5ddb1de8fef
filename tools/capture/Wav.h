// 16-bit PCM WAV files (libsndfile), written whole or not at all (OutputFile.h): the capture's
// soundtrack and the synthesiser's track; and what a sound file given to the capture holds.
#ifndef VURKEL_CAPTURE_WAV_H
#define VURKEL_CAPTURE_WAV_H

#include <cstdint>
#include <string>
#include <vector>

// `samples` interleaved, `channels` per frame. False (and `error` set) when the file cannot be
// written completely.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, unsigned int channels,
              unsigned int rate, std::string& error);

// What a sound file holds, as libsndfile reads it (WAV, FLAC, AIFF...).
struct SoundFacts
{
    std::uint64_t frames = 0;
    unsigned int rate = 0;
    unsigned int channels = 0;
    bool lossless = false; // PCM, floating point or ALAC samples, not a lossy code
};
// False (and `error` set) when the file cannot be read as sound.
bool readSoundFacts(const std::string& path, SoundFacts& facts, std::string& error);

#endif
