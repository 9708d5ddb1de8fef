// Worker processes that render shares of a range of frames at once, watched by the process that
// started them.
//
// The workers are copies of this program, each given the whole range and its
// share (--part K/N),
// in a process group of their own with their encoders, so that one signal reaches them all. The
// watcher is their subreaper: an encoder left by a worker that was killed is waited for too, and
// nothing outlives the job. Each worker writes one byte per frame done into a shared pipe, from
// which the watcher draws the job's progress line. What a worker (or its encoder) writes on its
// standard error reaches the watcher through a pipe of its own and is said line by line above the
// progress line, each line once: workers that meet the same fault say why once between them.
#ifndef VURKEL_CAPTURE_WORKERS_H
#define VURKEL_CAPTURE_WORKERS_H

#include <cstdint>
#include <string>
#include <vector>

// Frames a to b, both included.
struct FrameRange
{
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t size() const { return last - first + 1; }
};

// The `index`-th (from 1) of `count` shares of `range`, consecutive and as equal as can be; empty
// (false) when there are more shares than frames and this one got none.
bool shareOf(const FrameRange& range, unsigned int index, unsigned int count, FrameRange& share);

// The processors this process may run on (its affinity mask), at least 1.
unsigned int usableCores();

struct JobOutcome
{
    int status = 0;               // 0 done, 1 a worker failed, 128 + signal when stopped
    std::string failure;          // why, when not done
    std::uint64_t peakWorkerKb = 0; // largest resident size of a worker or its encoder
    std::uint64_t written = 0;    // frames the workers reported done
};

// Runs one copy of this program for each argument list (its argv, "--progress-fd 3" added) and
// waits for all of them, showing the progress of `total` frames on stderr. When one fails or a
// stop signal comes, the others are stopped. Returns when no worker and no encoder of theirs is
// left.
JobOutcome runWorkers(const std::vector<std::vector<std::string>>& workerArgs, std::uint64_t total);

#endif
