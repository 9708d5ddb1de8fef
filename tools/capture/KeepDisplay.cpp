#include "KeepDisplay.h"

#include <X11/Xlib.h>

KeepDisplay::KeepDisplay() : display(XOpenDisplay(nullptr)) {}

KeepDisplay::ScreenSize KeepDisplay::screenSize() const
{
    ScreenSize size;
    if (Display* d = static_cast<Display*>(display))
    {
        size.width = DisplayWidth(d, DefaultScreen(d));
        size.height = DisplayHeight(d, DefaultScreen(d));
    }
    return size;
}

KeepDisplay::~KeepDisplay()
{
    if (display)
        XCloseDisplay(static_cast<Display*>(display));
}
