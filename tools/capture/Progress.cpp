#include "Progress.h"

#include <unistd.h>

#include <cstdio>

Progress::Progress(std::uint64_t total, std::string waiting)
    : total(total), waiting(std::move(waiting)), tty(isatty(STDERR_FILENO) != 0), started(Clock::now())
{
}

void Progress::show(std::uint64_t written, bool force)
{
    const Clock::time_point now = Clock::now();
    if (!force && now - lastShown < (tty ? std::chrono::milliseconds(250) : std::chrono::seconds(5)))
        return;
    lastShown = now;
    char line[160];
    if (written == 0)
        std::snprintf(line, sizeof(line), "0/%llu frames: %s", static_cast<unsigned long long>(total),
                      waiting.c_str());
    else
    {
        // From the start of the job: the time to reach the first frames is part of what is left.
        const double seconds = std::chrono::duration<double>(now - started).count();
        const double rate = seconds > 0.0 ? written / seconds : 0.0;
        // With 100 of 1000 frames written after 50 s, the rate is 2 frames/s and the 900 left take
        // 450 s, printed as 0:07:30.
        const double left = rate > 0.0 ? (total - written) / rate : 0.0;
        const long long leftSeconds = static_cast<long long>(left + 0.5);
        std::snprintf(line, sizeof(line), "%llu/%llu frames  %.1f frames/s  %lld:%02lld:%02lld left",
                      static_cast<unsigned long long>(written), static_cast<unsigned long long>(total), rate,
                      leftSeconds / 3600, leftSeconds / 60 % 60, leftSeconds % 60);
    }
    // Padding to 78 columns wipes what a longer previous line left behind the carriage return.
    if (tty)
        std::fprintf(stderr, "\r%-78s", line);
    else
        std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}

void Progress::above(const std::string& line)
{
    if (tty)
    {
        std::fprintf(stderr, "\r%-78s\n", line.c_str());
        lastShown = Clock::time_point{};
    }
    else
        std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void Progress::finish(std::uint64_t written)
{
    show(written, true);
    if (tty)
        std::fprintf(stderr, "\n");
}
