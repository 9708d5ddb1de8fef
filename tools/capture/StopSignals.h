// Ctrl-C and kill for the offline tools. SDL replaces the default handlers with its own, which
// only queue a quit event that nobody reads here: these take them back once the engine is up.
#ifndef VURKEL_CAPTURE_STOPSIGNALS_H
#define VURKEL_CAPTURE_STOPSIGNALS_H

// SIGINT and SIGTERM from now on only raise a flag.
void catchStopSignals();
// The signal that asked to stop, 0 if none.
int stopSignal();

#endif
