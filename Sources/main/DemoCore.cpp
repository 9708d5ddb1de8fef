#include "main/DemoCore.h"

#include "3D/Shader.h"
#include "Glow/Composition.h"
#include "Music/Music.h"
#include "Scenes/SceneManager.h"
#include "Scenes/Timeline.h"
#include "Tarnis/Controllers/InputManager.h"
#include "Tarnis/Controllers/SDL_Keyboard.h"
#include "Tarnis/Engine.h"
#include "Tarnis/GLWindow.h"
#include "Tarnis/Window.h"
#include "Utils/ExitStatus.h"
#include "Utils/GlibcRandom.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace
{
// Room for the statistics of a whole run at full speed and then some, taken once.
constexpr std::size_t EXPECTED_FRAMES = 16384;

// The steps' spectra: the music pointed at each step's moment, then read.
class MusicSpectrum : public StepSpectrumSource
{
public:
    explicit MusicSpectrum(Music& music) : music(music) {}
    bool read(std::uint64_t frame, float* bins) override
    {
        music.setSpectrumMoment(frame);
        return music.getSpectrum(bins, SceneStep::SPECTRUM_SIZE);
    }

private:
    Music& music;
};
}

DemoCore::DemoCore(const DemoSetup& setup)
    : stats(EXPECTED_FRAMES),
      pEngine(std::make_unique<Engine>(EAPI_OpenGL | EAPI_SDL, setup.width, setup.height, setup.caption,
                                       setup.fullscreen)),
      offlineMusic(setup.offlineMusic),
      seed(setup.seed),
      barsAround(setup.barsAround)
{
}

void fitDesignShape(unsigned int width, unsigned int height, unsigned int& pictureWidth, unsigned int& pictureHeight)
{
    // 4:3, in whole pixels: the side that does not fill the window is rounded to the nearest.
    const std::uint64_t w = width, h = height;
    if (w * 3 >= h * 4)
    {
        pictureHeight = height;
        pictureWidth = static_cast<unsigned int>((h * 8 + 3) / 6);
    }
    else
    {
        pictureWidth = width;
        pictureHeight = static_cast<unsigned int>((w * 6 + 4) / 8);
    }
}

// Defined here because deleting what the unique_ptr members hold needs the complete types, which
// the headers above bring in.
DemoCore::~DemoCore() = default;

bool DemoCore::hasRequiredExtensions()
{
    // OpenGL 2.0 first: below it the shader entry points are null.
    return pEngine->checkVersion(2, 0) && pEngine->checkExtension("GL_ARB_framebuffer_object") &&
           pEngine->checkExtension("GL_ARB_framebuffer_sRGB");
}

void DemoCore::drawOffScreen(unsigned int width, unsigned int height)
{
    // The engine's window is always an OpenGL one.
    static_cast<GLWindow&>(window()).drawOffScreen(width, height);
}

bool DemoCore::loadMusic(const std::string& file)
{
    // The object is made before the file is loaded, so later calls through pMusic have one to work
    // on even when loading returns false.
    pMusic = std::make_unique<Music>();
    if (offlineMusic)
        pMusic->createOffline();
    else
        pMusic->create();
    return pMusic->loadFile(file);
}

std::optional<int> DemoCore::buildForStart(const std::string& musicFile, const std::string& shaderFolder)
{
    if (!hasRequiredExtensions())
    {
        std::cout << "The demo needs better hardware. Sorry about it" << std::endl;
        return DEMO_EXIT_NORMAL;
    }
    if (barsAround)
    {
        unsigned int width = 0, height = 0;
        fitDesignShape(window().getWidth(), window().getHeight(), width, height);
        if (width != window().getWidth() || height != window().getHeight())
            drawOffScreen(width, height);
    }
    loadMusic(musicFile);
    buildTimeline();
    try
    {
        buildGlow(shaderFolder);
    }
    catch (const ShaderException& error)
    {
        std::cout << error.what() << std::endl;
        return DEMO_EXIT_SHADERS_OR_GL;
    }
    return std::nullopt;
}

void DemoCore::buildTimeline()
{
    pInput = std::make_unique<InputManager>();
    pInput->registerController(std::make_unique<SDL_Keyboard>());
    reportPendingGLError();

    std::cout << "Scene creation" << std::endl;
    pRandom = std::make_unique<GlibcRandom>(seed);
    pScenes = std::make_unique<SceneManager>(*pRandom);
    addTimelineScenes(*pScenes);
    std::cout << "Geometry generation" << std::endl;
}

void DemoCore::buildGlow(const std::string& shaderFolder)
{
    pGlow = std::make_unique<GlowResources>(window(), shaderFolder);
}

void DemoCore::start()
{
    pMusic->play();
    const unsigned int now = pEngine->getTime();
    timelineClock = std::make_unique<TimelineClock>(now);
    // 0 would mean "not started yet" to the cameras.
    pSpectrum = std::make_unique<MusicSpectrum>(*pMusic);
    pSteps = std::make_unique<TimelineSteps>(*pScenes, pSpectrum.get(), std::max(1u, now));
    // The first frame's interval runs from here, so that the intervals add up to the timeline's
    // time.
    lastSwap = std::chrono::steady_clock::now();
}

Window& DemoCore::window()
{
    return *pEngine->getWindow();
}

unsigned int DemoCore::sceneIndex() const
{
    return pScenes->getShownSceneIndex();
}

std::uint64_t DemoCore::stepsRun() const
{
    return pSteps->stepsRun();
}

void DemoCore::compose(CompositionSteps* steps)
{
    composeFrame(window(), *pScenes, pGlow->resources(), steps);
}

void DemoCore::prepare()
{
    compose();
    finishComposition();
}

void DemoCore::present()
{
    window().refresh();
    // Read after the refresh, so the interval includes the time the swap took. It runs from one
    // swap to the next, and the first one runs from start.
    const auto now = std::chrono::steady_clock::now();
    stats.frameShown(sceneIndex(), std::chrono::duration<double, std::milli>(now - lastSwap).count());
    lastSwap = now;
}

double DemoCore::frameMoment() const
{
    return pSteps ? pSteps->shownMoment() : 0.0;
}

double DemoCore::frameFraction() const
{
    return pSteps ? pSteps->shownFraction() : 0.0;
}

bool DemoCore::show(double momentMs)
{
    const auto begun = std::chrono::steady_clock::now();
    over = pSteps->show(momentMs);
    lastBlendMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    return over;
}

bool DemoCore::advanceTo(double momentMs, unsigned int cap)
{
    pSteps->runFor(momentMs, cap, [this](unsigned int scene) { stats.stepRan(scene); });
    return show(momentMs);
}

bool DemoCore::runStepsTo(std::uint64_t target, unsigned int cap)
{
    return advanceTo(static_cast<double>(target) * TIMELINE_STEP_MS, cap);
}

bool DemoCore::advanceInRealTime()
{
    double heard = 0.0;
    // Without a heard position the clock is given null and has only the engine's time to go by.
    const bool musicClock = pMusic->getHeardMs(heard);
    return advanceInRealTime(musicClock ? &heard : nullptr);
}

bool DemoCore::advanceInRealTime(const double* heardMs)
{
    const double now = timelineClock->now(pEngine->getTime(), heardMs);
    const auto begun = std::chrono::steady_clock::now();
    const auto elapsedMs = [begun] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    };
    catchUp(*pSteps, now, elapsedMs, [this](unsigned int scene) { stats.stepRan(scene); });
    return show(now);
}

void DemoCore::printStatistics(std::ostream& out) const
{
    std::vector<std::string> names;
    for (const TimelineScene& scene : TIMELINE_SCENES)
        names.push_back(scene.name);
    stats.print(out, names);
}

void DemoCore::shutdown()
{
    // Uses the glow and the music unchecked, so both must have been built.
    pGlow->releasePrograms();
    pMusic->stop();
}
