// The C library's rand() and srand() for the browser build: emscripten's C library draws another
// sequence than glibc's for the same seed, and the demo's grid, solids and impulses are glibc's
// sequence for the seed (what a Linux desktop shows). Defined here, the C library's own are not
// linked in.
#include "Utils/GlibcRandom.h"

#include <cstdlib>

namespace
{
GlibcRandom& generator()
{
    static GlibcRandom random;
    return random;
}
}

extern "C" {
void srand(unsigned int seed)
{
    generator().reseed(seed);
}

int rand(void)
{
    return generator().next();
}
}
