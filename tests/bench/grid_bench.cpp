// The grid's per-frame costs: one spectrum step, one wave step over the whole lattice, and the
// scene manager's rebuild of the line list it draws the grid through. "allocs/iter" counts
// calls of the global operator new inside the timed loop; the frame loop should make none.
#include "Objects/Grid.h"
#include "Utils/GlibcRandom.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<std::size_t> allocations{0};

void* countedAllocation(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
}

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace
{
const unsigned int SIZE = 100;
const float STEP = 1.5f;

// Runs `frame` in the timed loop and reports the allocations it made per iteration.
template <typename Frame>
void timeFrames(benchmark::State& state, Frame frame)
{
    const std::size_t before = allocations.load();
    for (auto _ : state)
        frame();
    const double made = double(allocations.load() - before);
    state.counters["allocs/iter"] = benchmark::Counter(made / double(state.iterations()));
}

void BM_GridUpdateSpectrum(benchmark::State& state)
{
    GlibcRandom random(1);
    Grid grid(SIZE, SIZE, STEP, random);
    std::array<float, 512> loud{}, quiet{};
    for (unsigned int g = 0; g < 16; ++g)
        loud[g] = 0.02f + 0.01f * g;
    unsigned int frameNumber = 0;
    timeFrames(state, [&] {
        // A beat every eighth frame, sinking in between: both branches stay busy.
        grid.updateSpectrum((++frameNumber % 8 == 0 ? loud : quiet).data(), 512);
        benchmark::DoNotOptimize(grid.getPoints().data());
    });
}
BENCHMARK(BM_GridUpdateSpectrum);

// Argument 0: a red wave (green and blue 0); 1: an orange one with no channel at 0. Either
// reaches every point from the centre and never fades back within the end test, so the clock
// keeps running and every call scans the whole lattice. With a channel fading towards 0 the
// colours reach the smallest subnormal floats after about a thousand steps and stay there
// (0.9 times the smallest one rounds back to it), where every lerp is many times slower: the
// red figure is that case, from the benchmark's thousands of iterations on.
void BM_GridUpdateImpulsionWholeLattice(benchmark::State& state)
{
    GlibcRandom random(1);
    Grid grid(SIZE, SIZE, STEP, random);
    const Colour4 colour = state.range(0) == 0 ? Colour4(1, 0, 0, 0.7f) : Colour4(1, 0.55f, 0.2f, 0.7f);
    grid.makeImpulsion(SIZE / 2, SIZE / 2, colour, 1, 2 * SIZE + 1);
    timeFrames(state, [&] {
        grid.updateImpulsion();
        benchmark::DoNotOptimize(grid.getPoints().data());
    });
    if (grid.getImpulsionUpdateStep() == 0)
        state.SkipWithError("the wave ended: the figure would not cover a running wave");
}
BENCHMARK(BM_GridUpdateImpulsionWholeLattice)->Arg(0)->Arg(1);

}
