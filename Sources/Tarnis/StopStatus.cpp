// The status rule every system's stop requests share (StopSignals.cpp, Windows/StopSignals.cpp).
#include "Tarnis/StopSignals.h"

#include "Utils/ExitStatus.h"

int stopStatusFor(int signal, bool windowLost)
{
    if (signal != 0)
        return 128 + signal;
    return windowLost ? DEMO_EXIT_OTHER : DEMO_EXIT_NORMAL;
}
