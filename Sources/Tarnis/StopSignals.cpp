#include "StopSignals.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t caught = 0;

extern "C" void onStopSignal(int signo)
{
    caught = signo;
}
}

void catchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int stopSignal()
{
    return caught;
}
