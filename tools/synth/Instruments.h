// One function per instrument voice: each renders a single note event, start to end of its
// release, by adding into a stereo bus. Notes are independent of each other, so there is no voice
// allocation; any randomness (noise, oscillator phases) comes from the seed handed in.
#ifndef VURKEL_SYNTH_INSTRUMENTS_H
#define VURKEL_SYNTH_INSTRUMENTS_H

#include "Score.h"

#include <cstdint>
#include <vector>

namespace synth
{
struct Bus
{
    std::vector<float> left;
    std::vector<float> right;

    explicit Bus(std::size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    std::size_t frames() const { return left.size(); }
};

// Adds `note` into `bus`; parts that would fall past the bus's end are dropped.
void renderNote(const NoteEvent& note, const Score& score, std::uint64_t seed, Bus& bus);

// The first `seconds` of a full-velocity kick alone, one per tail pitch the score's kicks use:
// what a detector looks for in the mix.
std::vector<std::vector<float>> kickTemplates(const Score& score, double seconds);
}

#endif
