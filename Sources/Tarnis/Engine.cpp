#include "Tarnis/Engine.h"

#include "Tarnis/GLPlatform.h"
#include "Tarnis/GLWindow.h"
#include "Tarnis/XDisplay.h"

#include <GL/glew.h>
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <thread>

namespace
{
// Classic SDL 1.2 waits without end for the mouse before it shows a full-screen window; another
// program (a second copy of the demo) may hold it that long.
constexpr std::chrono::milliseconds POINTER_PATIENCE{3000};

// What the next engine's window asks of its swaps; unset, SDL's default.
std::optional<bool> swapSyncAsked;

#ifdef __EMSCRIPTEN__
// The moment of the animation frame being drawn, as the page keeps it (web/Page.h), on the
// clock of performance.now(); that clock itself outside animation frames.
EM_JS(double, animationFrameMs, (), {
    return Module.vurkelFrameTime !== undefined ? Module.vurkelFrameTime : performance.now();
});
#endif

double steadyMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Shuts down what the engine started (the display mode is put back with the video), then SDL
// itself, unless an audio device given up on still holds SDL's audio: a call into it (as SDL_Quit
// would make) waits for a sound server that does not answer.
void quitSdl(EngineAPI apis)
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO | ((apis & EAPI_SDL_Mixer) ? SDL_INIT_AUDIO : 0u));
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
        SDL_Quit();
}
}

void Engine::askSwapSync(bool wanted)
{
    swapSyncAsked = wanted;
}

Engine::Engine(EngineAPI api, unsigned int width, unsigned int height, const std::string& windowName,
               bool isFullscreen)
    : apis(api)
{
    if (apis & EAPI_SDL)
    {
        prepareXDisplay();
        Uint32 flags = SDL_INIT_VIDEO;
        if (apis & EAPI_SDL_Mixer)
            flags |= SDL_INIT_AUDIO;
        SDL_Init(flags);
    }
    originMs = steadyMs() - SDL_GetTicks(); // SDL's clock may have started before

    try
    {
        if (isFullscreen && !waitForFreePointer(POINTER_PATIENCE))
        {
            std::cerr << "Another program holds the mouse (is the demo already running?)" << std::endl;
            throw WindowCreationException("Fail to create the window");
        }
        if (isFullscreen)
            noteFullScreenAsked(); // before the request: a death inside it may leave the mode switched
#ifndef __EMSCRIPTEN__ // a page's frames follow the browser's, which has no such attribute
        // Before the video mode; SDL 1.2 follows a null pointer here without a video driver.
        if (swapSyncAsked && SDL_WasInit(SDL_INIT_VIDEO))
            SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, *swapSyncAsked ? 1 : 0);
#endif
        pWindow.reset(new (std::nothrow) GLWindow(width, height, windowName, isFullscreen));
        if (!pWindow)
        {
            std::cerr << "Fail to allocate Window memory" << std::flush;
            throw std::bad_alloc();
        }

        if (apis & EAPI_OpenGL)
        {
            const GLenum result = glewInit();
            if (result != GLEW_OK)
            {
                std::cerr << glewGetErrorString(result) << std::endl;
                throw EngineInitialisationException("Glew failed to initialise");
            }
            takeFramebufferBindingFromSdl();
        }
#ifndef __EMSCRIPTEN__
        if (swapSyncAsked)
        {
            // What the driver says it gave; whether the swaps really wait is seen in the first frames.
            int granted = 0;
            const bool known = SDL_GL_GetAttribute(SDL_GL_SWAP_CONTROL, &granted) == 0;
            framePacing = choosePacing(*swapSyncAsked, known && granted > 0, screenRefreshHz());
            firstIntervals.reserve(SWAP_CHECK_SKIPPED + SWAP_CHECK_FRAMES);
        }
#endif
    }
    catch (...)
    {
        // The destructor will not run: leave SDL as we found it, the window closed first.
        pWindow.reset();
        if (apis & EAPI_SDL)
        {
            quitSdl(apis);
            releaseXDisplay();
        }
        throw;
    }

    std::cout << "Tarnis initiliased" << std::endl;
}

Engine::~Engine()
{
    pWindow.reset(); // before SDL goes
    if (apis & EAPI_SDL)
    {
        quitSdl(apis);
        releaseXDisplay();
    }
    std::cout << "Tarnis closed" << std::endl;
}

bool Engine::checkExtension(const char* extensionName)
{
    if (contextOffers(extensionName))
        return true;
    std::cout << "Extension '" << extensionName << "' not found" << std::endl;
    return false;
}

bool Engine::checkVersion(int major, int minor)
{
    const std::string wanted = std::to_string(major) + "." + std::to_string(minor);
    if (contextOffers(("GL_VERSION_" + std::to_string(major) + "_" + std::to_string(minor)).c_str()))
        return true;
    const GLubyte* offered = glGetString(GL_VERSION);
    std::cout << "OpenGL " << wanted << " not found (the driver offers "
              << (offered ? reinterpret_cast<const char*>(offered) : "no version") << ")" << std::endl;
    return false;
}

void Engine::waitFrame()
{
    const double now = steadyMs();
    if (framePacing.means == DisplayPacing::Means::Vsync && !swapsChecked)
    {
        if (lastCallMs >= 0.0)
            firstIntervals.push_back(now - lastCallMs);
        lastCallMs = now;
        if (firstIntervals.size() == SWAP_CHECK_SKIPPED + SWAP_CHECK_FRAMES)
        {
            framePacing = checkedPacing(framePacing, firstIntervals);
            swapsChecked = true;
        }
    }
    if (framePacing.means == DisplayPacing::Means::Vsync)
        return;
    // The first frame goes at once.
    const double target = lastTargetMs < 0.0 ? now : nextFrameTarget(lastTargetMs, now, framePacing.intervalMs());
    if (target > now)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(target - now));
    lastTargetMs = target;
}

unsigned int Engine::getTime()
{
#ifdef __EMSCRIPTEN__
    return static_cast<unsigned int>(animationFrameMs());
#else
    // While waiting out the frames, the moment the last one was let through, on SDL's clock: a
    // frame composed after it is shown one interval later, so the moments keep the frames' own
    // even pace whatever the swap and the steps took. Otherwise (vsync: read after the swap) now.
    if (lastTargetMs >= 0.0)
        return static_cast<unsigned int>(std::max(0.0, lastTargetMs - originMs));
    return SDL_GetTicks();
#endif
}
