// What the engine does on the X display besides SDL, so that the machine is left as it was found
// whatever ends the demo. Everything here talks to the server through short-lived connections of
// its own, never through SDL's, so it also works from the watchdog thread while the main thread
// is stuck inside SDL or the driver, and after SDL's connection has been cut.
//
// X errors on SDL's connection (the window destroyed from outside, for example) no longer end the
// process inside Xlib: the first is written on stderr ("Lost the window: " + the X error) and the
// frame loop ends through the normal shutdown. A connection that is cut (xkill, the server gone)
// cannot be carried on from: the mode is put back if the server still answers, the audio device
// is closed, and the process leaves with -4 (status 252) after "Lost the connection to the X
// server" on stderr.
#ifndef VURKEL_TARNIS_XDISPLAY_H
#define VURKEL_TARNIS_XDISPLAY_H

#include <chrono>

// Before SDL starts: asks SDL for its X11 video driver (unless under Wayland), makes Xlib
// thread-safe, installs the error handlers above (SDL chains its own to them) and remembers the
// screen's video mode. Without an X display, only the first.
void prepareXDisplay();
// Remembers the screen's video mode through a connection opened and closed here, holding none
// afterwards: for a process that is about to split (the supervisor). Does nothing without an X
// display.
void rememberDisplayModeNow();
// After SDL has shut down: closes the connection prepareXDisplay holds.
void releaseXDisplay();
// The demo is about to ask for a full-screen mode, which may switch the screen's: from now on
// restoreDisplayMode puts the remembered mode back, in this process and in the supervisor. A
// windowed demo never switches it, and leaves the mode as the user sets it meanwhile.
void noteFullScreenAsked();
// Switches the screen back to the mode remembered by prepareXDisplay, if the demo asked for full
// screen and the mode has changed since. Safe from any thread. True if it had to switch.
bool restoreDisplayMode();
// Once the window is open: its destruction from outside is watched for.
void watchWindow();
// True once the window has been destroyed or lost to an X error: nothing must be shown on it any
// more (the driver may wait without end for a window that is gone).
bool windowGone();
// False when another program still holds the mouse after `patience`: classic SDL 1.2 would wait
// for it forever while going full screen. True as well without a display (SDL reports that).
bool waitForFreePointer(std::chrono::milliseconds patience);
// The refresh rate of the screen's current mode in Hz, as the X server reports it (its dot clock
// over the mode's whole lines and pixels); 0 when it reports none (Xvfb has no modes to ask).
double screenRefreshHz();

#endif
