#include "Stops.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace
{
const int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t asked = 0;
volatile std::sig_atomic_t pausedGroup = 0;

extern "C" void onStop(int signo)
{
    if (asked == 0)
        asked = signo;
}

// The group first, then this process: SIGSTOP, which nothing can catch, as SIGTSTP would.
extern "C" void onTerminalStop(int)
{
    const int saved = errno;
    if (pausedGroup > 0)
        kill(-static_cast<pid_t>(pausedGroup), SIGSTOP);
    kill(getpid(), SIGSTOP);
    errno = saved;
}

extern "C" void onContinue(int)
{
    const int saved = errno;
    if (pausedGroup > 0)
        kill(-static_cast<pid_t>(pausedGroup), SIGCONT);
    errno = saved;
}

void install(int signo, void (*handler)(int), bool keepIgnored)
{
    struct sigaction current = {};
    sigaction(signo, nullptr, &current);
    if (keepIgnored && current.sa_handler == SIG_IGN)
        return;
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr); // no SA_RESTART: a blocking wait sees the request
}
}

void watchStopRequests()
{
    for (int signo : STOP_SIGNALS)
        install(signo, onStop, true);
    install(SIGTSTP, onTerminalStop, true);
    install(SIGCONT, onContinue, false);
}

int stopRequest()
{
    return asked;
}

void pauseWithThisProcess(pid_t group)
{
    pausedGroup = group;
}
