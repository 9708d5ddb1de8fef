// Ways to end the demo that do not come from its keyboard: stop signals and a lost window.
//
// SDL replaces the default signal handlers with its own, which only queue a quit event that
// nobody reads (it leaves other handlers alone): these are installed before SDL starts, or take
// the signals back once the engine is up, so that the frame loop sees the request and the normal
// shutdown restores the display mode and releases the audio device. A main thread that does not
// come to its end (a driver call that never returns, a slow start-up step) is not waited for:
// STOP_GRACE_MS after the first stop signal, the window's loss or the start of the normal
// shutdown, a watchdog thread puts the
// display mode back through a connection of its own and ends the process with the status the
// entry would have returned.
#ifndef VURKEL_TARNIS_STOPSIGNALS_H
#define VURKEL_TARNIS_STOPSIGNALS_H

// SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE from now on only ask to stop (a closed terminal
// or a reader of our output that went away ends the demo like Ctrl-C), except those that were
// ignored when the program started (nohup). Starts the watchdog.
void catchStopSignals();
// The signal that asked to stop, 0 if none.
int stopSignal();
// The window was lost to an X error (destroyed from outside, for example). Wakes the watchdog
// as a stop signal does.
void noteWindowLost();
// The normal shutdown begins, whatever ended the frame loop (Escape, the timeline's end): the
// watchdog watches it as it watches a stop request, since a driver may hang as it unloads, and
// leaves with stopStatus(). Does nothing once a stop request has woken the watchdog.
void watchShutdown();
// Whether a stop signal or a lost window asks the frame loop to end.
bool stopRequested();
// What the entry returns after such an end: 128 + the signal, -4 for a lost window, else 0.
int stopStatus();
// The same rule for a given signal (0: none) and window state, whichever system caught them.
int stopStatusFor(int signal, bool windowLost);

constexpr unsigned int STOP_GRACE_MS = 2000;

#endif
