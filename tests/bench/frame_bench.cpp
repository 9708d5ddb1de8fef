// Cost of one composed frame (scene update excluded) beside a bare clear and swap at the same
// window size, plus the pieces a frame is made of. Needs a display of at least 1920 x 1080:
//   xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" build/tests/vurkel_benchmarks
// (-noreset: Xvfb otherwise restarts when its last client leaves, and the next window may fail
// to open). glFinish() ends every iteration so the driver's work is inside the measurement.
// VURKEL_SHADER_DIR (with a trailing slash) measures other GLSL files than data/shaders/.
#include "../gl/SceneDoubles.h"
#include "3D/Transforms.h"

#include "3D/HeightFieldLines.h"
#include "3D/LineRenderer.h"
#include "3D/ScreenQuad.h"
#include "Tarnis/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// Draws nothing of its own: the frame holds the shared grid only, seen from above its near edge.
class EmptyScene : public Scene
{
public:
    EmptyScene() : camera(Vector3f(74.0f, 14.0f, -6.0f), Vector3f(0.0f, -6.0f, 30.0f), Vector3f(0.0f, 1.0f, 0.0f)) {}
    void setSceneRender() override { camera.apply(); }
    void draw(Window*) override {}
    bool update(const SceneStep&) override { return true; }

private:
    LookAtCamera camera;
};

std::string shaderDir()
{
    const char* dir = std::getenv("VURKEL_SHADER_DIR");
    return dir ? dir : VURKEL_SOURCE_DIR "/data/shaders/";
}

// One window with the demo's programs, render targets and grid.
struct FrameSetting
{
    FrameSetting(unsigned int width, unsigned int height)
        : engine(EAPI_OpenGL | EAPI_SDL, width, height, "vurkel-bench", false), composer(*engine.getWindow(), shaderDir())
    {
        sm.addScene(new EmptyScene);
        // The render textures hold a frame, as they do after the first frame of the demo.
        composeFrame(window(), sm, composer.resources());
        window().refresh();
    }
    Window& window() { return *engine.getWindow(); }

    Engine engine;
    GlowComposer composer;
    GlibcRandom random{1};
    SceneManager sm{random};
};

// Benchmarks run size by size, so a window is opened once per size.
FrameSetting* settingFor(benchmark::State& state)
{
    static std::unique_ptr<FrameSetting> current;
    if (!std::getenv("DISPLAY"))
    {
        state.SkipWithError("no display");
        return nullptr;
    }
    const unsigned int width = static_cast<unsigned int>(state.range(0));
    const unsigned int height = static_cast<unsigned int>(state.range(1));
    if (!current || current->window().getWidth() != width || current->window().getHeight() != height)
    {
        current.reset();
        current = std::make_unique<FrameSetting>(width, height);
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
    return current.get();
}

void BM_ClearAndSwap(benchmark::State& state)
{
    FrameSetting* s = settingFor(state);
    if (!s)
        return;
    for (auto _ : state)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        s->window().clear();
        s->window().refresh();
        glFinish();
    }
}

// The scene pass alone onto the window, with its clear and swap.
void BM_SceneOnceAndSwap(benchmark::State& state)
{
    FrameSetting* s = settingFor(state);
    if (!s)
        return;
    for (auto _ : state)
    {
        glViewport(0, 0, static_cast<GLsizei>(s->window().getWidth()), static_cast<GLsizei>(s->window().getHeight()));
        Transforms::setProjection(Matrix4::perspective(45.0, 1.0, 0.1, 120.0));
        s->window().clear();
        s->composer.pulse.enable();
        glUniform1f(glGetUniformLocation(static_cast<GLuint>(s->composer.pulse.getProgram()), "fade"), 1.0f);
        s->sm.draw(&s->window());
        Shader::disable();
        s->window().refresh();
        glFinish();
    }
}

// The demo's frame: three passes and the swap.
void BM_ComposedFrame(benchmark::State& state)
{
    FrameSetting* s = settingFor(state);
    if (!s)
        return;
    const FrameResources resources = s->composer.resources();
    for (auto _ : state)
    {
        composeFrame(s->window(), s->sm, resources);
        s->window().refresh();
        glFinish();
    }
}

// One screen-sized quad over the first render texture into the second: through a blur program as
// the composition draws it, or plain (no program, linear filtering).
void runQuad(benchmark::State& state, std::unique_ptr<Shader> GlowResources::*program)
{
    FrameSetting* s = settingFor(state);
    if (!s)
        return;
    GlowComposer& c = s->composer;
    for (auto _ : state)
    {
        c.frameBuffer.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, c.textureHBlurBucket.getID());
        c.frameBuffer.bind(GL_FRAMEBUFFER);
        if (program)
        {
            (c.*program)->enable();
            drawBlurQuad(c.textureBucket, s->window());
        }
        else
            ScreenQuad::draw(c.textureBucket, s->window().getWidth(), s->window().getHeight());
        Shader::disable();
        FrameBuffer::unbind(GL_FRAMEBUFFER);
        glFinish();
    }
}

void BM_PlainQuad(benchmark::State& state) { runQuad(state, nullptr); }
void BM_HBlurQuad(benchmark::State& state) { runQuad(state, &GlowResources::hBlurShader); }
void BM_VBlurQuad(benchmark::State& state) { runQuad(state, &GlowResources::vBlurShader); }

// One pass of the grid alone through the spectrum scene's first view, onto the window and
// finished: the whole line list from client arrays as the manager drew it before, or the manager's
// draw path (GL buffers, the chunks in view only). Same picture (see the draw-path GL tests).
void runGridPass(benchmark::State& state, bool culled)
{
    FrameSetting* s = settingFor(state);
    if (!s)
        return;
    GlibcRandom random(1);
    Grid grid(100, 100, 1.5f, random);
    const std::vector<float> spectrum(512, 0.5f);
    grid.updateSpectrum(spectrum.data(), 512);
    LineRenderer lr;
    HeightFieldLines lines;
    glViewport(0, 0, static_cast<GLsizei>(s->window().getWidth()), static_cast<GLsizei>(s->window().getHeight()));
    Transforms::setProjection(Matrix4::perspective(45.0, 1.0, 0.1, 120.0));
    Transforms::setModelView(Matrix4::lookAt(Vector3<double>(92, 4, 56), Vector3<double>(86, 1, 52), Vector3<double>(0, 1, 0)));
    for (auto _ : state)
    {
        s->window().clear();
        if (culled)
            lines.draw(grid.getPoints(), grid.getIndices(), 4);
        else
        {
            lr.clear();
            lr.addIndexedLines(grid.getPoints(), grid.getIndices());
            lr.draw(4);
        }
        glFinish();
    }
    if (culled)
        state.counters["chunks drawn"] = lines.getDrawnChunks();
}

void BM_GridPassWholeList(benchmark::State& state) { runGridPass(state, false); }
void BM_GridPassCulled(benchmark::State& state) { runGridPass(state, true); }

void registerAll()
{
    const std::pair<int, int> sizes[] = {{640, 480}, {1920, 1080}};
    for (const auto& size : sizes)
    {
        const auto add = [&](const char* name, void (*fn)(benchmark::State&)) {
            benchmark::RegisterBenchmark(name, fn)
                ->Args({size.first, size.second})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        };
        add("BM_ClearAndSwap", BM_ClearAndSwap);
        add("BM_SceneOnceAndSwap", BM_SceneOnceAndSwap);
        add("BM_ComposedFrame", BM_ComposedFrame);
        add("BM_PlainQuad", BM_PlainQuad);
        add("BM_HBlurQuad", BM_HBlurQuad);
        add("BM_VBlurQuad", BM_VBlurQuad);
        add("BM_GridPassWholeList", BM_GridPassWholeList);
        add("BM_GridPassCulled", BM_GridPassCulled);
    }
}

const int registered = (registerAll(), 0);
}
