#include "Tarnis/Supervisor.h"

#include "Tarnis/XDisplay.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
volatile std::sig_atomic_t demoProcess = 0;

// Signals the supervisor keeps at their default: faults of its own (it would only fault again
// after a handler returned), those that cannot be caught, and those that do not end a process.
bool keptAtDefault(int signo)
{
    for (int kept : {SIGKILL, SIGSTOP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGCHLD, SIGURG, SIGWINCH,
                     SIGTTIN, SIGTTOU})
        if (signo == kept)
            return true;
    return false;
}

extern "C" void passOn(int signo)
{
    const int savedErrno = errno;
    if (demoProcess > 0)
        kill(demoProcess, signo);
    // Stopped from the keyboard or by a job-control tool: the demo stops with us.
    if (signo == SIGTSTP)
        kill(getpid(), SIGSTOP);
    errno = savedErrno;
}

// Every signal that was not ignored when the program started (nohup) is passed on to the demo.
void passSignalsOn()
{
    struct sigaction action = {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signo = 1; signo <= SIGRTMAX; ++signo)
    {
        struct sigaction current = {};
        if (keptAtDefault(signo) || sigaction(signo, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        sigaction(signo, &action, nullptr);
    }
}

void writeError(const std::string& text)
{
    ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
    (void)ignored;
}

[[noreturn]] void superviseUntilTheEnd(pid_t demo)
{
    int status = 0;
    while (waitpid(demo, &status, 0) < 0 && errno == EINTR)
        ;
    demoProcess = 0;
    // Also after an exit of its own: a crash handler of a library may have exited without it.
    const bool restored = restoreDisplayMode();
    if (!WIFSIGNALED(status))
        std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    const int signo = WTERMSIG(status);
    writeError("The demo was ended by signal " + std::to_string(signo) + " (" + strsignal(signo) + ")" +
               (restored ? ": display mode restored" : "") + "\n");
    std::exit(128 + signo);
}
}

void runUnderSupervisor()
{
    // The mode as it is before the demo may switch it.
    rememberDisplayModeNow();
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    const pid_t supervisor = getpid();
    const pid_t demo = fork();
    if (demo == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        if (getppid() != supervisor)
            raise(SIGTERM); // gone before the line above: nothing has started yet
        return;
    }
    if (demo < 0)
    {
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        return;
    }
    demoProcess = demo;
    passSignalsOn();
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    superviseUntilTheEnd(demo);
}
