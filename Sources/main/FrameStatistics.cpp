#include "main/FrameStatistics.h"

#include "Scenes/Timeline.h"
#include "Utils/Percentile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>


namespace
{
// 15, 17, 16.7: milliseconds as the report writes them.
std::string milliseconds(double ms)
{
    char text[32];
    std::snprintf(text, sizeof(text), std::fabs(ms - std::round(ms)) < 0.05 ? "%.0f" : "%.1f", ms);
    return text;
}
}

FrameStatistics::FrameStatistics(std::size_t expectedFrames)
{
    frames.reserve(expectedFrames);
}

void FrameStatistics::grow(unsigned int scene)
{
    // The vector ends at the highest scene index seen, and skipped scenes get a count of zero. Its
    // size is the scene count, so a scene not yet reached has no row.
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
    // The pending steps go to the scene this frame shows, even if some ran while the previous
    // scene was current; the per-scene step counts keep them under the scene they ran in.
    frames.push_back(Frame{scene, pendingSteps, intervalMs});
    pendingSteps = 0;
}

FrameStatistics::Summary FrameStatistics::summary(unsigned int scene) const
{
    // An index past the last scene, sceneCount() included, selects the whole run.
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
    // The nearest-rank lookups below read by position, so the intervals must be in ascending order
    // first.
    std::sort(intervals.begin(), intervals.end());
    s.median = nearestRankOfSorted(intervals, 0.5);
    s.p95 = nearestRankOfSorted(intervals, 0.95);
    s.p99 = nearestRankOfSorted(intervals, 0.99);
    return s;
}

FrameStatistics::Verdict FrameStatistics::verdict() const
{
    Verdict v;
    const Summary all = summary(sceneCount());
    v.steps = all.steps;
    std::uint64_t onTime = 0, framesThatMoved = 0, shown = 0;
    double elapsedMs = 0.0; // at the previous frame's swap, when the steps this frame shows ran
    bool waitKnown = false;
    for (const Frame& frame : frames)
    {
        onTime += frame.interval <= pacing.onTimeMs() ? 1 : 0;
        framesThatMoved += frame.steps > 0 ? 1 : 0;
        shown += frame.steps;
        // The timeline may move one step while it waits; from the second on it follows its clock.
        if (!waitKnown && shown >= 2)
        {
            v.soundWaitSeconds = std::max(0.0, elapsedMs - static_cast<double>(shown * TIMELINE_STEP_MS)) / 1000.0;
            waitKnown = true;
        }
        elapsedMs += frame.interval;
    }
    v.stepsNotShown = v.steps - std::min(v.steps, framesThatMoved);
    if (all.frames > 0)
        v.onTimeShare = static_cast<double>(onTime) / static_cast<double>(all.frames);
    if (all.seconds > 0.0)
        v.framesPerSecond = static_cast<double>(all.frames) / all.seconds;
    v.keptUp = all.frames > 0 && v.onTimeShare >= KEPT_UP_ON_TIME;
    return v;
}

void FrameStatistics::print(std::ostream& out, const std::vector<std::string>& names) const
{
    printTable(out, names);
    // Without names, "1" matches the label the table gives the first scene.
    printVerdict(out, names.empty() ? "1" : names[0]);
}

void FrameStatistics::printVerdict(std::ostream& out, const std::string& firstScene) const
{
    const Verdict v = verdict();
    const double stepsPerSecond = 1000.0 / TIMELINE_STEP_MS;
    const double notShownPercent = v.steps > 0 ? 100.0 * static_cast<double>(v.stepsNotShown) / v.steps : 0.0;
    char line[320];
    const std::string pacedTo = pacing.display ? "the display's refresh" : "the frame timer";
    out << "Verdict" << std::endl;
    std::snprintf(line, sizeof(line),
                  "| frames per second | %.1f shown, paced to %.1f by %s (the timeline runs %.1f steps a second) |",
                  v.framesPerSecond, pacing.framesPerSecond(), pacedTo.c_str(), stepsPerSecond);
    out << line << std::endl;
    if (pacing.how)
    {
        std::snprintf(line, sizeof(line), "| pacing | %.1f Hz %s |", pacing.framesPerSecond(), pacing.how);
        out << line << std::endl;
    }
    std::snprintf(line, sizeof(line), "| frames on time | %.1f %% within %s ms of the one before (the target: one every %s ms) |",
                  100.0 * v.onTimeShare, milliseconds(pacing.onTimeMs()).c_str(),
                  milliseconds(pacing.intervalMs).c_str());
    out << line << std::endl;
    std::snprintf(line, sizeof(line), "| steps not shown as frames | %llu of %llu (%.1f %%) |",
                  static_cast<unsigned long long>(v.stepsNotShown), static_cast<unsigned long long>(v.steps),
                  notShownPercent);
    out << line << std::endl;
    std::snprintf(line, sizeof(line), "| wait for the sound at the start | %.2f s |", v.soundWaitSeconds);
    if (v.soundWaitSeconds * 1000.0 >= TIMELINE_STEP_MS && sceneCount() > 0)
    {
        const Summary first = summary(0);
        std::snprintf(line, sizeof(line),
                      "| wait for the sound at the start | %.2f s: so the %s took %.2f s, where %.2f s are planned |",
                      v.soundWaitSeconds, firstScene.c_str(), first.seconds, TimelinePlan::secondsAt(first.steps));
    }
    out << line << std::endl;
    if (v.keptUp)
        std::snprintf(line, sizeof(line), "Kept up: %.1f %% of the frames on time, %.1f a second where they are paced to %.1f.",
                      100.0 * v.onTimeShare, v.framesPerSecond, pacing.framesPerSecond());
    else
        std::snprintf(line, sizeof(line),
                      "Fell behind: %.1f frames a second where they are paced to %.1f, %.1f %% of them on time.",
                      v.framesPerSecond, pacing.framesPerSecond(), 100.0 * v.onTimeShare);
    out << line << std::endl;
}

void FrameStatistics::printTable(std::ostream& out, const std::vector<std::string>& names) const
{
    out << "Frame statistics" << std::endl;
    out << "| scene | frames | steps | most steps per frame | seconds | median ms | 95th ms | 99th ms |" << std::endl;
    char row[256];
    // Runs one past the last scene on purpose: that index yields the "all" row. Scenes without a
    // name are numbered from 1.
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

MotionEvenness::MotionEvenness(std::size_t expectedFrames)
{
    frames.reserve(expectedFrames);
}

void MotionEvenness::frameShown(unsigned int scene, double momentMs)
{
    frames.push_back(Frame{scene, momentMs});
}

std::vector<double> MotionEvenness::ratios() const
{
    const std::size_t side = EVENNESS_NEIGHBOURS_EACH_SIDE;
    // motions[f]: from frame f - 1 to frame f.
    std::vector<double> motions(frames.size(), 0.0);
    for (std::size_t f = 1; f < frames.size(); ++f)
        motions[f] = frames[f].moment - frames[f - 1].moment;
    const auto moved = [](double motion) { return motion > 0.0; };
    std::vector<double> found;
    // Frame f's neighbours' motions are from frame f - side - 1 to f + side.
    for (std::size_t f = side + 1; f + side < frames.size(); ++f)
    {
        const unsigned int scene = frames[f].scene;
        const bool oneScene = std::all_of(frames.begin() + static_cast<std::ptrdiff_t>(f - side - 1),
                                          frames.begin() + static_cast<std::ptrdiff_t>(f + side + 1),
                                          [scene](const Frame& k) { return k.scene == scene; });
        const auto at = [&motions](std::size_t k) { return motions.begin() + static_cast<std::ptrdiff_t>(k); };
        const bool neighboursMoved =
            std::all_of(at(f - side), at(f), moved) && std::all_of(at(f + 1), at(f + side + 1), moved);
        if (oneScene && neighboursMoved)
            found.push_back(motions[f] / medianOfNeighbours(motions, f));
    }
    return found;
}

MotionEvenness::Figure MotionEvenness::figure() const
{
    std::vector<double> sorted = ratios();
    Figure figure;
    figure.frames = sorted.size();
    figure.overGoal = static_cast<std::size_t>(
        std::count_if(sorted.begin(), sorted.end(), [](double ratio) { return ratio > GOAL; }));
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty())
        figure.worst = sorted.back();
    figure.p99 = nearestRankOfSorted(sorted, 0.99);
    figure.median = nearestRankOfSorted(sorted, 0.5);
    return figure;
}

void MotionEvenness::print(std::ostream& out) const
{
    const Figure f = figure();
    char line[320];
    out << "Motion" << std::endl;
    std::snprintf(line, sizeof(line),
                  "| motion evenness | %.2f at worst, %.2f at the 99th percentile, %zu of %zu frames over %.2f "
                  "(each frame's motion over the median of its eight neighbours') |",
                  f.worst, f.p99, f.overGoal, f.frames, GOAL);
    out << line << std::endl;
}

std::filesystem::path frameReportFile(const char* stateHome, const char* home)
{
    std::filesystem::path folder;
    // A relative or empty state folder is passed over in favour of the home folder. Only the path
    // is built here; nothing is created on disk.
    if (stateHome && std::filesystem::path(stateHome).is_absolute())
        folder = stateHome;
    else if (home && *home)
        folder = std::filesystem::path(home) / ".local" / "state";
    else
        return {};
    return folder / "vurkel" / "frame-report.txt";
}
