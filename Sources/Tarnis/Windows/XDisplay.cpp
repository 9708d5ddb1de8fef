// The Windows desktop kept as it was found. Windows puts back a full-screen mode (SDL's
// CDS_FULLSCREEN change) when the process ends, and SDL does when its video shuts down; the demo
// itself only has to for the watchdog, which leaves without SDL_Quit: the mode is compared with
// the one found at start-up and the registry's mode set again. There is no pointer grab to wait
// for, and the window is lost (a stop request, status -4, as on Linux) when its handle no longer
// names a window.
#include "Tarnis/XDisplay.h"

#include "Tarnis/StopSignals.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include <atomic>
#include <mutex>

namespace
{
std::mutex modeMutex;
DEVMODEW startMode = {};
bool modeKnown = false;
std::atomic<bool> fullScreenAsked{false};
std::atomic<HWND> window{nullptr};

bool currentMode(DEVMODEW& mode)
{
    mode = {};
    mode.dmSize = sizeof(mode);
    return EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) != 0;
}
}

void prepareXDisplay()
{
    rememberDisplayModeNow();
}

void rememberDisplayModeNow()
{
    std::lock_guard<std::mutex> lock(modeMutex);
    modeKnown = currentMode(startMode);
}

void releaseXDisplay()
{
    window = nullptr;
}

void noteFullScreenAsked()
{
    fullScreenAsked = true;
}

bool restoreDisplayMode()
{
    std::lock_guard<std::mutex> lock(modeMutex);
    DEVMODEW now;
    if (!modeKnown || !fullScreenAsked || !currentMode(now))
        return false;
    if (now.dmPelsWidth == startMode.dmPelsWidth && now.dmPelsHeight == startMode.dmPelsHeight &&
        now.dmBitsPerPel == startMode.dmBitsPerPel)
        return false;
    ChangeDisplaySettingsW(nullptr, 0);
    return true;
}

void watchWindow()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) > 0)
        window = info.window;
}

bool windowGone()
{
    const HWND handle = window;
    if (handle == nullptr || IsWindow(handle))
        return false;
    // As an X error does on Linux: the loop ends, status -4.
    noteWindowLost();
    return true;
}

bool waitForFreePointer(std::chrono::milliseconds)
{
    return true;
}

double screenRefreshHz()
{
    // 0 and 1 stand for the hardware's default rate: not known.
    DEVMODEW mode;
    return currentMode(mode) && mode.dmDisplayFrequency > 1 ? static_cast<double>(mode.dmDisplayFrequency) : 0.0;
}
