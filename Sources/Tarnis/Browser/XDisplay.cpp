// In a page there is no X display: no video mode to put back, no window that another program can
// destroy, no pointer held by another copy. The canvas belongs to the page.
#include "Tarnis/XDisplay.h"

void prepareXDisplay()
{
}

void releaseXDisplay()
{
}

bool restoreDisplayMode()
{
    return false;
}

void watchWindow()
{
}

bool windowGone()
{
    return false;
}

bool waitForFreePointer(std::chrono::milliseconds)
{
    return true;
}
