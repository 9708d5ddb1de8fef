// In a page nothing sends signals and no thread can watch the main one: the page itself ends the
// demo (Escape), and a tab that is closed takes everything with it. No stop is ever requested.
#include "Tarnis/StopSignals.h"

void catchStopSignals()
{
}

int stopSignal()
{
    return 0;
}

void noteWindowLost()
{
}

bool stopRequested()
{
    return false;
}

int stopStatus()
{
    return 0;
}
