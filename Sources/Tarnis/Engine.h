// The platform layer: starts SDL and GLEW, owns the one window, answers extension queries,
// gives the millisecond clock and paces frames.
#ifndef VURKEL_TARNIS_ENGINE_H
#define VURKEL_TARNIS_ENGINE_H

#include "Utils/DemoRates.h"
#include "Utils/MessageException.h"

#include <cstdint>
#include <memory>
#include <string>

class Window;

typedef std::uint32_t EngineAPI;
const EngineAPI EAPI_OpenGL = 1;    // GLEW is initialised once the window exists
const EngineAPI EAPI_SDL = 2;       // SDL started at construction, shut down at destruction
const EngineAPI EAPI_SDL_Mixer = 4; // with EAPI_SDL: SDL's audio subsystem too

class EngineInitialisationException : public MessageException
{
public:
    using MessageException::MessageException;
};

class Engine
{
public:
    // Starts the libraries and opens the OpenGL window (full-screen unless told otherwise).
    // Writes "Tarnis initiliased". Throws WindowCreationException or EngineInitialisationException;
    // the former also, after one line on stderr, when another program holds the mouse for more
    // than a few seconds (SDL would wait for it forever before showing a full-screen window).
    Engine(EngineAPI api, unsigned int width, unsigned int height, const std::string& windowName,
           bool isFullscreen = true);
    // Releases the window, shuts SDL down; writes "Tarnis closed".
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Window* getWindow() { return pWindow.get(); }
    // True if the driver offers the extension; otherwise says which one is missing.
    bool checkExtension(const char* extensionName);
    // True if the context offers at least OpenGL major.minor; otherwise says which version the
    // driver offers instead.
    bool checkVersion(int major, int minor);
    // Sleeps so that the ends of two calls are at least FRAME_MS apart; never catches up.
    void waitFrame();
    // Milliseconds since SDL started: the time base of the timeline.
    unsigned int getTime();

    static constexpr unsigned int FRAME_MS = DEMO_STEP_MS;

private:
    EngineAPI apis;
    std::unique_ptr<Window> pWindow;
    std::uint32_t lastFrameTime;
};

// The delay waitFrame sleeps when `now` ms have passed since `lastFrameTime` (wrap-safe).
std::uint32_t frameDelay(std::uint32_t lastFrameTime, std::uint32_t now);

#endif
