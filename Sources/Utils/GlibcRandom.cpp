/*
 * Keeps the last 34 sums in a ring, filled by reseed and moved on one slot by next. The slot at
 * `oldest` is both the next one overwritten and the point the lags count back from. Sums are
 * unsigned so that they wrap modulo 2^32.
 */
#include "Utils/GlibcRandom.h"

namespace
{
constexpr int LAG_LONG = 31;
constexpr int LAG_SHORT = 3;
constexpr int DISCARDED = 310;
constexpr std::int32_t MODULUS = 2147483647; // 2^31 - 1
}

void GlibcRandom::reseed(unsigned int seed)
{
    std::uint32_t r[DISCARDED + KEPT];
    r[0] = seed == 0 ? 1 : seed;
    for (int i = 1; i < LAG_LONG; ++i)
    {
        // 16807 x r mod (2^31 - 1) without overflow (Schrage), on the value as a signed word.
        const std::int32_t previous = static_cast<std::int32_t>(r[i - 1]);
        // For 127773, high is 1 and low 0: the word is -2836, and adding the modulus gives
        // 2147480811.
        const std::int32_t high = previous / 127773, low = previous % 127773;
        std::int32_t word = 16807 * low - 2836 * high;
        if (word < 0)
            word += MODULUS;
        r[i] = static_cast<std::uint32_t>(word);
    }
    for (int i = LAG_LONG; i < LAG_LONG + LAG_SHORT; ++i)
        r[i] = r[i - LAG_LONG];
    for (int i = LAG_LONG + LAG_SHORT; i < DISCARDED + KEPT; ++i)
        r[i] = r[i - LAG_LONG] + r[i - LAG_SHORT];
    for (int i = 0; i < KEPT; ++i)
        kept[i] = r[DISCARDED + i];
    oldest = 0;
}

int GlibcRandom::next()
{
    // KEPT is added first to keep the index from going negative: with oldest at 0 the lags read
    // slots 3 and 31.
    const std::uint32_t sum = kept[(oldest + KEPT - LAG_LONG) % KEPT] + kept[(oldest + KEPT - LAG_SHORT) % KEPT];
    kept[oldest] = sum;
    oldest = (oldest + 1) % KEPT;
    return static_cast<int>(sum >> 1);
}
