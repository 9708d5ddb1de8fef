// Stop requests, each in a fresh copy of this program (the handlers and the watchdog are the
// process's own): which signals ask to stop, which stay ignored, and the watchdog that ends a
// process whose main thread does not come to its end.
#include "Tarnis/StopSignals.h"
#include "Utils/ExitStatus.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

namespace
{
class StopSignals : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The status is the one the entry returns after the normal shutdown: 128 + the signal.
TEST_F(StopSignals, EachStopSignalOnlyRaisesTheRequest)
{
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        EXPECT_EXIT(
            {
                catchStopSignals();
                raise(signo);
                std::_Exit(stopRequested() && stopSignal() == signo ? stopStatus() : 1);
            },
            testing::ExitedWithCode(128 + signo), "")
            << signo;
}

TEST_F(StopSignals, ASignalIgnoredAtStartStaysIgnored)
{
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN); // as under nohup
            catchStopSignals();
            catchStopSignals();
            raise(SIGHUP);
            std::_Exit(stopRequested() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(StopSignals, ALostWindowEndsWithTheStatusOfAFailure)
{
    EXPECT_EXIT(
        {
            noteWindowLost();
            std::_Exit(stopRequested() && stopSignal() == 0 ? shellStatus(stopStatus()) : 1);
        },
        testing::ExitedWithCode(shellStatus(DEMO_EXIT_OTHER)), "");
}

// A main thread that never comes back: the process still leaves, STOP_GRACE_MS after the signal
// (the copy of the program starts within a few tenths of a second).
TEST_F(StopSignals, TheWatchdogEndsAStuckProcess)
{
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
            catchStopSignals();
            raise(SIGTERM);
            for (;;)
                pause();
        },
        testing::ExitedWithCode(128 + SIGTERM), "did not stop within 2 s");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(seconds, 1.5);
    EXPECT_LE(seconds, 3.0);
}
}
