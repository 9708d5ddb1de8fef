#include "Tarnis/StopSignals.h"

#include "Tarnis/XDisplay.h"

#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace
{
const int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

volatile std::sig_atomic_t caught = 0;
std::atomic<bool> windowLost{false};
std::atomic<bool> watchdogWoken{false};
// Posted by the handler (sem_post is async-signal-safe) to wake the watchdog.
struct Semaphore
{
    Semaphore() { sem_init(&value, 0, 0); }
    sem_t value;
} stopAskedHolder;
sem_t& stopAsked = stopAskedHolder.value;

extern "C" void onStopSignal(int signo)
{
    if (caught == 0)
    {
        caught = signo;
        if (!watchdogWoken.exchange(true))
            sem_post(&stopAsked);
    }
}

void writeError(const char* text)
{
    const std::size_t length = std::strlen(text);
    ssize_t ignored = write(STDERR_FILENO, text, length);
    (void)ignored;
}

void watchdog()
{
    // The signals go to the main thread, whose blocking calls they are meant to interrupt.
    sigset_t mask;
    sigemptyset(&mask);
    for (int signo : STOP_SIGNALS)
        sigaddset(&mask, signo);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);

    while (sem_wait(&stopAsked) != 0 && errno == EINTR)
        ;
    timespec grace{STOP_GRACE_MS / 1000, static_cast<long>(STOP_GRACE_MS % 1000) * 1000000L};
    while (nanosleep(&grace, &grace) != 0 && errno == EINTR)
        ;
    // Still running: the main thread did not come to its end in time.
    writeError("The demo did not stop within 2 s: display mode restored, leaving now\n");
    restoreDisplayMode();
    _exit(stopStatus() & 0xff);
}
}

void catchStopSignals()
{
    // A signal ignored when the program started stays ignored (nohup, a script's background job,
    // a tool that wants a dead pipe as a failed write).
    static bool ignored[sizeof(STOP_SIGNALS) / sizeof(STOP_SIGNALS[0])] = {};
    static std::once_flag started;
    std::call_once(started, [] {
        for (std::size_t k = 0; k < sizeof(STOP_SIGNALS) / sizeof(STOP_SIGNALS[0]); ++k)
        {
            struct sigaction current = {};
            sigaction(STOP_SIGNALS[k], nullptr, &current);
            ignored[k] = current.sa_handler == SIG_IGN;
        }
        std::thread(watchdog).detach();
    });
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t k = 0; k < sizeof(STOP_SIGNALS) / sizeof(STOP_SIGNALS[0]); ++k)
        if (!ignored[k])
            sigaction(STOP_SIGNALS[k], &action, nullptr);
}

int stopSignal()
{
    return caught;
}

void noteWindowLost()
{
    windowLost = true;
    // A driver may wait without end on a window that is gone: the same watch as for a signal.
    if (!watchdogWoken.exchange(true))
        sem_post(&stopAsked);
}

void watchShutdown()
{
    if (!watchdogWoken.exchange(true))
        sem_post(&stopAsked);
}

bool stopRequested()
{
    return caught != 0 || windowLost;
}

int stopStatus()
{
    return stopStatusFor(caught, windowLost);
}
