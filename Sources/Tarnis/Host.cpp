#include "Tarnis/Host.h"

#ifndef __EMSCRIPTEN__

#include "Tarnis/StopSignals.h"

void Host::catchStopRequests()
{
    ::catchStopSignals();
}

bool Host::stopRequested()
{
    return ::stopRequested();
}

int Host::stopStatus()
{
    return ::stopStatus();
}

void Host::watchShutdown()
{
    ::watchShutdown();
}

#else

#include "Tarnis/StopSignals.h"
#include "Tarnis/XDisplay.h"

// A browser ends a page without signals and has no display modes: what the entry and the engine
// would ask of StopSignals and XDisplay is answered here.
void Host::catchStopRequests() {}
bool Host::stopRequested() { return false; }
int Host::stopStatus() { return 0; }
void Host::watchShutdown() {}

void catchStopSignals() {}
int stopSignal() { return 0; }
void noteWindowLost() {}
void watchShutdown() {}
bool stopRequested() { return false; }
int stopStatus() { return 0; }
void prepareXDisplay() {}
void releaseXDisplay() {}
void noteFullScreenAsked() {}
bool restoreDisplayMode() { return false; }
void watchWindow() {}
bool windowGone() { return false; }
bool waitForFreePointer(std::chrono::milliseconds) { return true; }
double screenRefreshHz() { return 0.0; }

#endif
