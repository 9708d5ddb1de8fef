// Particle systems in steady state (about 202 live points) and whole updates of the two particle
// scenes. The draw cases need a display (run the program under xvfb-run); without one they skip.
#include "Objects/Grid.h"
#include "Objects/DiagonalFountain.h"
#include "Scenes/ImpulsesScene.h"
#include "Scenes/ParticlesScene.h"
#include "Tarnis/Engine.h"
#include "Utils/GlibcRandom.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
const unsigned int WARM_UP_UPDATES = 1000;
const unsigned int FIRST_TIME = 1000;

std::unique_ptr<DiagonalFountain> steadySystem()
{
    auto pSystem = std::make_unique<DiagonalFountain>(Vector3f(20, 1, 20), Colour4(0.39f, 0.87f, 0.52f, 1), 500, 0.4f);
    for (unsigned int i = 0; i < WARM_UP_UPDATES; ++i)
        pSystem->update();
    return pSystem;
}

Engine* glContext()
{
    static std::unique_ptr<Engine> engine;
    if (!engine && std::getenv("DISPLAY"))
        engine = std::make_unique<Engine>(EAPI_OpenGL | EAPI_SDL, 640, 480, "vurkel-bench", false);
    return engine.get();
}

void BM_ParticulesUpdateSteadyState(benchmark::State& state)
{
    auto pSystem = steadySystem();
    for (auto _ : state)
    {
        pSystem->update();
        benchmark::ClobberMemory();
    }
    state.counters["live"] = pSystem->getLivingParticules();
}
BENCHMARK(BM_ParticulesUpdateSteadyState);

// arg 0: the draw call alone; arg 1: until the driver has drawn the points (glFinish).
void BM_ParticulesDrawSteadyState(benchmark::State& state)
{
    if (!glContext())
    {
        state.SkipWithError("no display");
        return;
    }
    auto pSystem = steadySystem();
    const bool finish = state.range(0) != 0;
    beginParticleBlending();
    for (auto _ : state)
    {
        pSystem->draw();
        if (finish)
            glFinish();
    }
    endParticleBlending();
    glFinish();
}
BENCHMARK(BM_ParticulesDrawSteadyState)->Arg(0)->Arg(1);

// The music is replaced by a fixed spectrum written straight into the scene's buffer: without a
// player the scenes leave that buffer as it is.
template <typename SceneType>
class ScriptedSpectrum : public SceneType
{
public:
    void setFirstBands(float value)
    {
        for (unsigned int band = 0; band < 16; ++band)
            this->spectrum[band] = value;
    }
};

// Without music the step brings no spectrum: the scene keeps what setFirstBands wrote.
SceneStep quietStep(unsigned int time, Grid& grid, GlibcRandom& random)
{
    return SceneStep{time, nullptr, grid, random};
}

void BM_ParticlesSceneUpdate(benchmark::State& state)
{
    GlibcRandom random(1);
    Grid grid(100, 100, 1.5f, random);
    ScriptedSpectrum<ParticlesScene> scene;
    scene.setFirstBands(0.3f);
    scene.update(quietStep(FIRST_TIME, grid, random));
    scene.update(quietStep(FIRST_TIME + 15, grid, random));
    for (unsigned int i = 0; i < WARM_UP_UPDATES; ++i)
        scene.update(quietStep(FIRST_TIME + 2500, grid, random));
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.update(quietStep(FIRST_TIME + 2500, grid, random)));
}
BENCHMARK(BM_ParticlesSceneUpdate);

// arg: the value of the eight lowest bands; 0.3 fires eight impulses a frame, 0 none.
void BM_ImpulsesSceneUpdate(benchmark::State& state)
{
    GlibcRandom random(1);
    Grid grid(100, 100, 1.5f, random);
    ScriptedSpectrum<ImpulsesScene> scene;
    scene.setFirstBands(static_cast<float>(state.range(0)) / 10.0f);
    scene.update(quietStep(FIRST_TIME, grid, random));
    for (unsigned int i = 0; i < WARM_UP_UPDATES; ++i)
        scene.update(quietStep(FIRST_TIME + 7000, grid, random));
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.update(quietStep(FIRST_TIME + 7000, grid, random)));
}
BENCHMARK(BM_ImpulsesSceneUpdate)->Arg(0)->Arg(3);
}
