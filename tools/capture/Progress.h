// One progress line on stderr for a job of `total` frames: frames written, frames per second and
// the time left, rewritten in place on a terminal, otherwise a new line every few seconds.
#ifndef VURKEL_CAPTURE_PROGRESS_H
#define VURKEL_CAPTURE_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <string>

class Progress
{
public:
    // `waiting`: what the line says before the first frame is written.
    Progress(std::uint64_t total, std::string waiting);

    void show(std::uint64_t written, bool force = false);
    // `line` said on a line of its own (above the progress line on a terminal, which the next
    // show draws again).
    void above(const std::string& line);
    // The last line, shown whatever the time since the previous one.
    void finish(std::uint64_t written);

private:
    using Clock = std::chrono::steady_clock;
    std::uint64_t total;
    std::string waiting;
    bool tty;
    Clock::time_point started;
    Clock::time_point lastShown{};
};

#endif
