// GlibcRandom against glibc's own rand(): the demo draws its pictures from it on every system,
// so the browser and Windows builds must draw what a Linux desktop draws for the same seed.
#include "Portable.h"
#include "Utils/GlibcRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// glibc's first values, as its rand() gives them after srand(1) and srand(42).
TEST(GlibcRandom, StartsAsGlibcDoes)
{
    struct Start
    {
        unsigned int seed;
        std::int32_t first[3];
    };
    for (const Start& s : {Start{1, {1804289383, 846930886, 1681692777}}, Start{42, {71876166, 708592740, 1483128881}}})
    {
        GlibcRandom random(s.seed);
        for (std::int32_t value : s.first)
            EXPECT_EQ(random.next(), value) << "seed " << s.seed;
    }
}

TEST(GlibcRandom, DrawsTheSameSequenceAsThisMachinesRandForEverySeed)
{
    if (!SYSTEM_RAND_IS_GLIBC)
        GTEST_SKIP() << "this C library's rand() is not glibc's";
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
