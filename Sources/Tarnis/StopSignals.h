// Ctrl-C and kill. SDL replaces the default handlers with its own, which only queue a quit event
// that nobody reads (it leaves other handlers alone): these are installed before SDL starts, or
// take the signals back once the engine is up, so that the frame loop sees the request and the
// normal shutdown restores the display mode and releases the audio device.
#ifndef VURKEL_TARNIS_STOPSIGNALS_H
#define VURKEL_TARNIS_STOPSIGNALS_H

// SIGINT and SIGTERM from now on only raise a flag.
void catchStopSignals();
// The signal that asked to stop, 0 if none.
int stopSignal();

#endif
