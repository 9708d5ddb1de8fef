// The world scene's per-frame cost: the update logic in steady state (every solid rising, the
// fountains full, the grid's wave clock running) and, with a display, one draw.
#include "3D/Transforms.h"
#include "Objects/Grid.h"
#include "Scenes/WorldScene.h"
#include "Tarnis/Engine.h"
#include "Utils/GlibcRandom.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
const unsigned int T0 = 100000;
const unsigned int MID_SHOT = T0 + 5000; // a fixed time inside the shot: the scene never ends

// Plays the scene without a player: with no music the spectrum keeps what is written here.
class ScriptedWorld : public WorldScene
{
public:
    using WorldScene::WorldScene;
    void setLowBands(unsigned int count, float level)
    {
        spectrum.fill(0.0f);
        for (unsigned int band = 0; band < count; ++band)
            spectrum[band] = level;
    }
};

struct SteadyWorld
{
    GlibcRandom random{1};
    Grid grid{100, 100, 1.5f, random};
    ScriptedWorld scene{random};

    // Without music the step brings no spectrum: the scene keeps what setLowBands wrote.
    bool step(unsigned int time) { return scene.update(SceneStep{time, nullptr, grid, random}); }

    // 300 loud frames: all 450 solids launched, 202 live points in every fountain.
    explicit SteadyWorld(unsigned int loudBands)
    {
        scene.setLowBands(10, 0.5f);
        step(T0);
        for (int frame = 0; frame < 300; ++frame)
            step(MID_SHOT);
        scene.setLowBands(loudBands, 0.5f);
    }
};

// state.range(0): loud bands among the ten lowest (0: quiet frames; 10: ten impulses a frame).
void BM_WorldUpdate(benchmark::State& state)
{
    SteadyWorld world(static_cast<unsigned int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(world.step(MID_SHOT));
}
BENCHMARK(BM_WorldUpdate)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// 450 line-list draws and 18 point draws, finished by the driver (llvmpipe under Xvfb).
void BM_WorldDraw(benchmark::State& state)
{
    if (!std::getenv("DISPLAY"))
    {
        state.SkipWithError("no display");
        return;
    }
    Engine engine(EAPI_OpenGL | EAPI_SDL, 640, 480, "vurkel-bench", false);
    SteadyWorld world(0);
    Transforms::setProjection(Matrix4::perspective(45.0, 640.0 / 480.0, 0.1, 1000.0));
    world.scene.setSceneRender();
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        world.scene.draw(engine.getWindow());
        glFinish();
    }
}
BENCHMARK(BM_WorldDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
}
