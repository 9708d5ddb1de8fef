// The platform layer: starts SDL and GLEW, owns the one window, answers extension queries,
// gives the millisecond clock and paces frames to the display (DisplayPacing).
#ifndef VURKEL_TARNIS_ENGINE_H
#define VURKEL_TARNIS_ENGINE_H

#include "Tarnis/DisplayPacing.h"
#include "Utils/DemoRates.h"
#include "Utils/MessageException.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // Before an engine is built: its window asks SDL for swaps synced to the display, or for
    // swaps that do not wait. Unless asked, SDL's default stands and the pacing is not looked at
    // (the tools, which pace their frames themselves).
    static void askSwapSync(bool wanted);
    // How waitFrame paces the frames: chosen as the window opened, then checked against the
    // first swaps (checkedPacing).
    const DisplayPacing& pacing() const { return framePacing; }
    // Between composing a frame and showing it, once a frame: by vsync returns at once (the swap
    // waits); otherwise sleeps until one interval of the pacing's rate after the previous frame's
    // moment (nextFrameTarget: a late frame does not make the next ones come early).
    void waitFrame();
    // Milliseconds since SDL started: the time base of the timeline. Once waitFrame waits out the
    // frames, the moment it last let one through (a frame composed after that is shown one
    // interval later); in a page, the moment of the animation frame being drawn
    // (requestAnimationFrame's, the moment the browser shows it for), on the clock of
    // performance.now(), or that clock outside animation frames.
    unsigned int getTime();

    // The timeline's step, to which the tools pace their own frames.
    static constexpr unsigned int FRAME_MS = DEMO_STEP_MS;

private:
    EngineAPI apis;
    std::unique_ptr<Window> pWindow;
    DisplayPacing framePacing;
    std::vector<double> firstIntervals; // of waitFrame's calls, while a sync is being checked
    bool swapsChecked = false;
    double lastCallMs = -1.0;           // of waitFrame, on the steady clock
    double lastTargetMs = -1.0;         // the moment the previous frame was let through
    double originMs = 0.0;              // the steady clock's reading at SDL's 0
};

#endif
