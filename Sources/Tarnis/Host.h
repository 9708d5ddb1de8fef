// What the demo asks of the system it runs on beyond SDL and GL, behind one door, so that a host
// that has none of it (a web browser) builds the same entry, scenes and tools:
//   - stop requests from outside (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE) and the watchdog
//     that ends a demo whose main thread or shutdown does not come to its end (Tarnis/StopSignals);
//   - the X display kept as it was found: the video mode put back, a lost window or connection
//     noticed, a pointer grab waited for (Tarnis/XDisplay, called by the engine and its window).
// On Linux, Host.cpp hands these calls to StopSignals; the engine calls XDisplay itself. A
// browser build leaves StopSignals.cpp and XDisplay.cpp out: Host.cpp then answers for both with
// nothing behind them (no stop is ever requested, the display needs no care).
#ifndef VURKEL_TARNIS_HOST_H
#define VURKEL_TARNIS_HOST_H

namespace Host
{
// From now on the system's stop requests only ask the frame loop to end (called before SDL
// starts, and again once the engine is up, which may have taken them over).
void catchStopRequests();
// Whether the system asked the demo to stop (or its window was lost).
bool stopRequested();
// What the entry returns after such a stop: 128 + the signal, -4 for a lost window, else 0.
int stopStatus();
// The normal shutdown begins: a shutdown that does not end (a driver hanging as it unloads) is
// ended by the watchdog as a stop request would be.
void watchShutdown();
}

#endif
