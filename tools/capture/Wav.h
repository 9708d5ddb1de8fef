// 16-bit PCM WAV files (libsndfile), written whole or not at all (OutputFile.h): the capture's
// soundtrack and the synthesiser's track.
#ifndef VURKEL_CAPTURE_WAV_H
#define VURKEL_CAPTURE_WAV_H

#include <cstdint>
#include <string>
#include <vector>

// `samples` interleaved, `channels` per frame. False (and `error` set) when the file cannot be
// written completely.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, unsigned int channels,
              unsigned int rate, std::string& error);

#endif
