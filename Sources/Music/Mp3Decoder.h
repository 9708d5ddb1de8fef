// Whole-file MP3 decoding into interleaved float samples (libmpg123).
#ifndef VURKEL_MUSIC_MP3DECODER_H
#define VURKEL_MUSIC_MP3DECODER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Pcm
{
    unsigned int rate = 0;
    unsigned int channels = 0;
    std::vector<float> samples; // interleaved, channels values per frame, full scale is 1.0

    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
    unsigned int msLength() const
    {
        return rate ? static_cast<unsigned int>(frames() * 1000ull / rate) : 0;
    }
};

// Decodes `path` whole (a long file on a few threads at once; the samples are the same). Safe to
// call from several threads on different Pcm objects. On failure returns false, leaves `out` empty
// and puts a short readable reason into `error` (file missing, not an MP3, truncated, no playable
// audio). A damaged stretch inside a whole file is skipped to the next good frame; the track then
// ends in silence up to its announced length, and `error` says how much was lost (it is empty
// after a clean decode).
bool decodeMp3File(const std::string& path, Pcm& out, std::string& error);

// How much of the length a file announces (its encoder's tag, `announced` frames at `rate`) the
// decoder believes before decoding, to allocate ahead and to split the work: all of it, unless it
// passes half an hour or a file of `fileBytes` bytes could not hold it even at MP3's lowest
// bitrate; then nothing (the file is decoded in one pass as it comes).
long long trustedLength(long long announced, std::uintmax_t fileBytes, long rate);

#endif
