// The GNU C library's rand() and srand(), as a value: the additive feedback generator that glibc
// uses by default (each output is the sum of the values 3 and 31 places back, halved; seeded by
// 16807-multiplier steps, the first 310 sums thrown away). The demo's random placements are this
// sequence for the seed on every platform, whatever the platform's own C library draws; the demo
// holds one and hands it to the grid and the scenes, and never calls the C library's rand().
#ifndef VURKEL_UTILS_GLIBCRANDOM_H
#define VURKEL_UTILS_GLIBCRANDOM_H

#include <cstdint>

class GlibcRandom
{
public:
    explicit GlibcRandom(unsigned int seed = 1) { reseed(seed); }
    // As srand(seed): 0 counts as 1.
    void reseed(unsigned int seed);
    // As rand(): the next value, 0 to 2^31 - 1.
    int next();

private:
    static constexpr int KEPT = 34; // the sums still to be read: 31 back and the 3 since
    std::uint32_t kept[KEPT];
    int oldest = 0;
};

#endif
