/*
 * Opens a connection to the default X display and closes it on destruction.
 */
#include "KeepDisplay.h"

#include <X11/Xlib.h>

KeepDisplay::KeepDisplay() : display(XOpenDisplay(nullptr)) {}

KeepDisplay::~KeepDisplay()
{
    if (display)
        XCloseDisplay(static_cast<Display*>(display));
}
