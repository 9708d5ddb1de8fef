// GlibcRandom against this machine's own rand(): the sequence the browser build takes as its
// C library's must be the one a Linux desktop draws for the same seed.
#include "Utils/GlibcRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
struct SeedCase
{
    unsigned int seed;
    const char* why;
};

const SeedCase SEEDS[] = {
    {42, "the default seed"},
    {0, "0 counts as 1"},
    {1, "glibc's own default"},
    {7, "a small seed"},
    {2147483647u, "the largest seed a setting holds"},
    {4294967295u, "a seed whose signed word is negative"},
};

// Enough values to wrap the kept sums many times over.
constexpr int VALUES = 100000;
}

TEST(GlibcRandom, DrawsTheSameSequenceAsThisMachinesRandForEverySeed)
{
    for (const SeedCase& c : SEEDS)
    {
        std::srand(c.seed);
        GlibcRandom random(c.seed);
        int firstMismatch = -1;
        for (int k = 0; k < VALUES && firstMismatch < 0; ++k)
            if (random.next() != std::rand())
                firstMismatch = k;
        EXPECT_EQ(firstMismatch, -1) << "seed " << c.seed << " (" << c.why << ")";
    }
}

TEST(GlibcRandom, ReseedingStartsTheSequenceAgain)
{
    GlibcRandom random(42);
    const int first = random.next();
    random.next();
    random.reseed(42);
    EXPECT_EQ(random.next(), first);
}
