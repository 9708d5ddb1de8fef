// The demo runs as the child of a small supervisor, so that whatever ends it (a signal it does
// not catch, SIGKILL from the out-of-memory killer, a crash inside the driver) a display mode it
// switched is put back: the supervisor outlives it, which no handler of the demo's own can do
// for SIGKILL.
//
// The supervisor only waits. It passes on to the demo the signals sent to it alone (a terminal
// signals both, as one process group; SIGSTOP cannot be passed on), puts the display mode back
// if the demo left it switched, and exits with the demo's status: the demo's own exit status,
// or, after one line on stderr, 128 + the signal that ended it. Should the supervisor itself be
// killed, the demo is asked to stop (SIGTERM) and shuts down normally.
#ifndef VURKEL_TARNIS_SUPERVISOR_H
#define VURKEL_TARNIS_SUPERVISOR_H

// Splits the process in two before anything else has started (no thread, no X connection, no
// SDL). Returns only in the demo's process; the supervisor leaves through std::exit. Without
// fork (a process limit) the demo runs unsupervised.
void runUnderSupervisor();

#endif
