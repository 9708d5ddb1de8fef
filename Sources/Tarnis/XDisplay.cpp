#include "Tarnis/XDisplay.h"

#include "Tarnis/DisplayPacing.h"
#include "Tarnis/StopSignals.h"
#include "Utils/BoundedCall.h"
#include "Utils/ExitStatus.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

namespace
{
// Closing the audio device takes a buffer or two on a sound server that answers.
constexpr std::chrono::milliseconds AUDIO_CLOSE_PATIENCE{1000};

// The screen's mode before the window changed it; written once before SDL starts, read later.
struct RememberedMode
{
    std::string display;
    int screen = 0;
    int dotClock = 0;
    int hDisplay = 0, hTotal = 0, vDisplay = 0, vTotal = 0;
    int viewX = 0, viewY = 0;
};
RememberedMode remembered;
std::atomic<bool> modeKnown{false};

// Whether the demo asked for full screen: in memory shared with the supervisor, which is split off
// before the request (a page mapped before the split), so that it knows after the demo's death.
std::atomic<bool>& fullScreenAsked()
{
    static std::atomic<bool>* const asked = [] {
        void* page = mmap(nullptr, sizeof(std::atomic<bool>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        return page == MAP_FAILED ? new std::atomic<bool>(false) : new (page) std::atomic<bool>(false);
    }();
    return *asked;
}

// Our own connections: errors on them are expected (a server without the extension, a client
// that may not switch modes) and are not the window's. The held one lives as long as the engine,
// so that an X server that resets when its last client leaves (Xvfb as xvfb-run starts it) does
// not reset between our first look and SDL's connection; the other is opened when needed.
std::atomic<Display*> heldDisplay{nullptr};
std::atomic<Display*> privateDisplay{nullptr};
std::atomic<bool> windowLost{false};
std::atomic<bool> connectionLost{false};

void writeError(const char* text)
{
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// The first loss is said on stderr; the frame loop then ends through the normal shutdown.
void loseWindow(const char* why)
{
    if (!windowLost.exchange(true))
        writeError(("Lost the window: " + std::string(why) + "\n").c_str());
    noteWindowLost();
}

extern "C" int onXError(Display* display, XErrorEvent* error)
{
    if (display == privateDisplay.load() || display == heldDisplay.load())
        return 0;
    char text[160] = "";
    if (!windowLost.load())
        XGetErrorText(display, error->error_code, text, sizeof(text));
    loseWindow(text);
    return 0;
}

// Xlib ends the process when this returns: it must leave by itself. Whichever connection notices
// first (SDL's, or the one held here), the server is gone or has cut us off.
extern "C" int onXConnectionLost(Display*)
{
    if (!connectionLost.exchange(true))
    {
        writeError("Lost the connection to the X server\n");
        // Cut by xkill the server still runs, at the mode we left it in.
        restoreDisplayMode();
        // The audio thread may be waiting on a sound server that no longer answers: the device
        // is then left to close with the process. Not tried at all when the music already gave
        // up on it: the close would wait behind the one still stuck.
        if (SDL_WasInit(SDL_INIT_AUDIO))
            soundServerCalls().returnWithin(AUDIO_CLOSE_PATIENCE, [] { SDL_CloseAudio(); });
    }
    _exit(shellStatus(DEMO_EXIT_OTHER));
}

bool sameMode(const RememberedMode& mode, int dotClock, const XF86VidModeModeLine& line)
{
    return dotClock == mode.dotClock && line.hdisplay == mode.hDisplay && line.htotal == mode.hTotal &&
           line.vdisplay == mode.vDisplay && line.vtotal == mode.vTotal;
}

// A connection opened for one task and closed after it, whose errors are its own.
class PrivateConnection
{
public:
    explicit PrivateConnection(const char* name) : display(XOpenDisplay(name)) { privateDisplay = display; }
    ~PrivateConnection()
    {
        if (display)
        {
            XSync(display, False);
            XCloseDisplay(display);
        }
        privateDisplay = nullptr;
    }
    PrivateConnection(const PrivateConnection&) = delete;
    PrivateConnection& operator=(const PrivateConnection&) = delete;

    Display* display;
};

bool hasVidMode(Display* display)
{
    int eventBase = 0, errorBase = 0;
    return XF86VidModeQueryExtension(display, &eventBase, &errorBase) != 0;
}

void rememberDisplayMode(Display* display, const char* name)
{
    if (!hasVidMode(display))
        return;
    RememberedMode mode;
    mode.display = name;
    mode.screen = DefaultScreen(display);
    XF86VidModeModeLine line;
    std::memset(&line, 0, sizeof(line));
    if (!XF86VidModeGetModeLine(display, mode.screen, &mode.dotClock, &line))
        return;
    if (line.privsize > 0 && line.c_private)
        XFree(line.c_private);
    mode.hDisplay = line.hdisplay;
    mode.hTotal = line.htotal;
    mode.vDisplay = line.vdisplay;
    mode.vTotal = line.vtotal;
    XF86VidModeGetViewPort(display, mode.screen, &mode.viewX, &mode.viewY);
    XSync(display, False);
    remembered = mode;
    modeKnown = true;
}
}

namespace
{
// When X11 cannot be reached (no display, or one that refuses the connection) SDL would fall back
// to its text-mode drivers, which cannot give an OpenGL context and paint the terminal before
// failing. Ask for X11 alone, so that the failure is clean. Under Wayland the SDL 2 compatibility
// layer may pick a native driver: left alone, as is a driver the user chose.
void avoidTextModeVideo()
{
    if (!std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "x11", 0);
}
}

void prepareXDisplay()
{
    avoidTextModeVideo();
    XInitThreads();
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionLost);
    const char* name = std::getenv("DISPLAY");
    if (!name || heldDisplay.load())
        return;
    Display* display = XOpenDisplay(name);
    heldDisplay = display;
    if (display)
        rememberDisplayMode(display, name);
}

double screenRefreshHz()
{
    const char* name = std::getenv("DISPLAY");
    if (!name)
        return 0.0;
    PrivateConnection x(name);
    if (!x.display || !hasVidMode(x.display))
        return 0.0;
    int dotClock = 0;
    XF86VidModeModeLine line;
    std::memset(&line, 0, sizeof(line));
    if (!XF86VidModeGetModeLine(x.display, DefaultScreen(x.display), &dotClock, &line))
        return 0.0;
    if (line.privsize > 0 && line.c_private)
        XFree(line.c_private);
    return modeRefreshHz(dotClock, line.htotal, line.vtotal);
}

void rememberDisplayModeNow()
{
    fullScreenAsked(); // shared from before the split
    const char* name = std::getenv("DISPLAY");
    if (!name)
        return;
    // Errors on our own connections are expected (Xlib's default handler would end the process).
    XSetErrorHandler(onXError);
    PrivateConnection x(name);
    if (x.display)
        rememberDisplayMode(x.display, name);
}

void releaseXDisplay()
{
    if (Display* display = heldDisplay.exchange(nullptr))
        XCloseDisplay(display);
}

void noteFullScreenAsked()
{
    fullScreenAsked() = true;
}

bool restoreDisplayMode()
{
    if (!modeKnown || !fullScreenAsked())
        return false;
    // One at a time: the watchdog and a lost connection may both come here.
    static std::atomic<bool> busy{false};
    if (busy.exchange(true))
        return false;
    bool switched = false;
    {
        PrivateConnection x(remembered.display.c_str());
        if (x.display && hasVidMode(x.display))
        {
            int dotClock = 0;
            XF86VidModeModeLine current;
            std::memset(&current, 0, sizeof(current));
            const bool known = XF86VidModeGetModeLine(x.display, remembered.screen, &dotClock, &current);
            if (current.privsize > 0 && current.c_private)
                XFree(current.c_private);
            int count = 0;
            XF86VidModeModeInfo** modes = nullptr;
            if (known && !sameMode(remembered, dotClock, current) &&
                XF86VidModeGetAllModeLines(x.display, remembered.screen, &count, &modes))
            {
                for (int m = 0; m < count && !switched; ++m)
                {
                    XF86VidModeModeInfo& info = *modes[m];
                    XF86VidModeModeLine line;
                    std::memset(&line, 0, sizeof(line));
                    line.hdisplay = info.hdisplay;
                    line.htotal = info.htotal;
                    line.vdisplay = info.vdisplay;
                    line.vtotal = info.vtotal;
                    if (sameMode(remembered, static_cast<int>(info.dotclock), line))
                    {
                        XF86VidModeSwitchToMode(x.display, remembered.screen, &info);
                        XF86VidModeSetViewPort(x.display, remembered.screen, remembered.viewX, remembered.viewY);
                        switched = true;
                    }
                }
                XFree(modes);
            }
        }
    }
    busy = false;
    return switched;
}

void watchWindow()
{
    Display* display = heldDisplay.load();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!display || SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11)
        return;
    for (::Window window : {info.info.x11.window, info.info.x11.wmwindow, info.info.x11.fswindow})
        if (window != None)
            XSelectInput(display, window, StructureNotifyMask);
    XSync(display, False);
}

bool windowGone()
{
    Display* display = heldDisplay.load();
    if (!display)
        return false;
    bool gone = false;
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        gone = gone || event.type == DestroyNotify;
    }
    if (gone)
        loseWindow("destroyed from outside");
    return windowLost.load();
}

bool waitForFreePointer(std::chrono::milliseconds patience)
{
    Display* display = heldDisplay.load();
    if (!display)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;)
    {
        const int result = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync,
                                        GrabModeAsync, None, None, CurrentTime);
        if (result == GrabSuccess)
            XUngrabPointer(display, CurrentTime);
        XSync(display, False);
        if (result != AlreadyGrabbed && result != GrabFrozen)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
