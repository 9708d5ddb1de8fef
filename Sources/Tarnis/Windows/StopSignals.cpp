// Windows has no stop signals: a console sends its programs control events instead, each on a
// thread of its own. They end the demo as the signals do on Linux, with the status a POSIX shell
// would show for the nearest signal: Ctrl-C 130 (SIGINT), Ctrl-Break 149 (SIGBREAK, 21), the
// console closed 129 (SIGHUP), the user logging off or the system shutting down 143 (SIGTERM).
// For the last three Windows ends the process once the handler returns (at the latest 5 s after
// the event): the handler waits there for the normal shutdown, which puts the display mode back.
// The watchdog is the same as on Linux: STOP_GRACE_MS after the request, the window's loss or the
// start of the normal shutdown, it puts the display mode back and ends the process.
#include "Tarnis/StopSignals.h"

#include "Tarnis/XDisplay.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

namespace
{
// The C library's numbers, for the statuses (SIGBREAK is Windows' own).
constexpr int EVENT_INTERRUPT = SIGINT;
constexpr int EVENT_BREAK = SIGBREAK;
constexpr int EVENT_CLOSE = 1;
constexpr int EVENT_END_SESSION = SIGTERM;

std::atomic<int> caught{0};
std::atomic<bool> windowLost{false};
std::atomic<bool> watchdogWoken{false};
HANDLE stopAsked = CreateEventW(nullptr, TRUE, FALSE, nullptr);

void wakeWatchdog()
{
    if (!watchdogWoken.exchange(true))
        SetEvent(stopAsked);
}

int signalOf(DWORD event)
{
    switch (event)
    {
    case CTRL_C_EVENT:
        return EVENT_INTERRUPT;
    case CTRL_BREAK_EVENT:
        return EVENT_BREAK;
    case CTRL_CLOSE_EVENT:
        return EVENT_CLOSE;
    default:
        return EVENT_END_SESSION;
    }
}

BOOL WINAPI onConsoleEvent(DWORD event)
{
    int none = 0;
    if (caught.compare_exchange_strong(none, signalOf(event)))
        wakeWatchdog();
    // Returning ends the process for these: let the frame loop and the watchdog finish first.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(STOP_GRACE_MS + 1000);
    return TRUE;
}

void watchdog()
{
    WaitForSingleObject(stopAsked, INFINITE);
    Sleep(STOP_GRACE_MS);
    // Still running: the main thread did not come to its end in time.
    std::fputs("The demo did not stop within 2 s: display mode restored, leaving now\n", stderr);
    std::fflush(stderr);
    restoreDisplayMode();
    // Not ExitProcess: DLLs are not unloaded, since a driver that hangs may be why we are here.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(stopStatus() & 0xff));
}
}

void catchStopSignals()
{
    static std::once_flag started;
    std::call_once(started, [] { std::thread(watchdog).detach(); });
    // The handler added last is asked first: SDL's SIGINT handler (the C library's, through
    // signal()) would turn Ctrl-C into a quit event and status 0. Ours goes to the front again.
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

int stopSignal()
{
    return caught;
}

void noteWindowLost()
{
    windowLost = true;
    wakeWatchdog();
}

void watchShutdown()
{
    wakeWatchdog();
}

bool stopRequested()
{
    return caught != 0 || windowLost;
}

int stopStatus()
{
    return stopStatusFor(caught, windowLost);
}
