#include "main/FrameStatistics.h"

#include "Utils/Percentile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace
{
const auto percentile = nearestRankOfSorted;
}

FrameStatistics::FrameStatistics(std::size_t expectedFrames)
{
    frames.reserve(expectedFrames);
}

void FrameStatistics::grow(unsigned int scene)
{
    if (scene >= stepsPerScene.size())
        stepsPerScene.resize(scene + 1, 0);
}

void FrameStatistics::stepRan(unsigned int scene)
{
    grow(scene);
    ++stepsPerScene[scene];
    ++pendingSteps;
}

void FrameStatistics::frameShown(unsigned int scene, double intervalMs)
{
    grow(scene);
    frames.push_back(Frame{scene, pendingSteps, intervalMs});
    pendingSteps = 0;
}

FrameStatistics::Summary FrameStatistics::summary(unsigned int scene) const
{
    const bool whole = scene >= stepsPerScene.size();
    Summary s;
    std::vector<double> intervals;
    for (const Frame& frame : frames)
    {
        if (!whole && frame.scene != scene)
            continue;
        ++s.frames;
        s.mostSteps = std::max(s.mostSteps, frame.steps);
        intervals.push_back(frame.interval);
        s.seconds += frame.interval / 1000.0;
    }
    s.steps = whole ? std::accumulate(stepsPerScene.begin(), stepsPerScene.end(), std::uint64_t{0})
                    : stepsPerScene[scene];
    std::sort(intervals.begin(), intervals.end());
    s.median = percentile(intervals, 0.5);
    s.p95 = percentile(intervals, 0.95);
    s.p99 = percentile(intervals, 0.99);
    return s;
}

void FrameStatistics::print(std::ostream& out, const std::vector<std::string>& names) const
{
    out << "Frame statistics" << std::endl;
    out << "| scene | frames | steps | most steps per frame | seconds | median ms | 95th ms | 99th ms |" << std::endl;
    char row[256];
    for (unsigned int scene = 0; scene <= sceneCount(); ++scene)
    {
        const Summary s = summary(scene);
        const std::string name = scene == sceneCount() ? "all"
                                 : scene < names.size() ? names[scene]
                                                        : std::to_string(scene + 1);
        std::snprintf(row, sizeof(row), "| %s | %llu | %llu | %u | %.3f | %.2f | %.2f | %.2f |", name.c_str(),
                      static_cast<unsigned long long>(s.frames), static_cast<unsigned long long>(s.steps),
                      s.mostSteps, s.seconds, s.median, s.p95, s.p99);
        out << row << std::endl;
    }
}
