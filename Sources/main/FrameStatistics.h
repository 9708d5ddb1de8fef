// What a real-time run looked like, for users who want to know whether their machine plays the
// demo smoothly: per scene the frames shown, the timeline steps run, the most steps run before a
// single frame, and the intervals between buffer swaps; then a verdict in a viewer's words. Printed
// at the end of a run when the settings ask for it, and kept in a file of the user's state folder;
// figures of the frame-cost work are read from it too.
#ifndef VURKEL_MAIN_FRAMESTATISTICS_H
#define VURKEL_MAIN_FRAMESTATISTICS_H

#include "Scenes/Timeline.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// What the frames are paced to: a timer (the desktop's wait between frames) or the display's
// refresh (the browser's frame callback). A frame is on time when it follows the one before
// within the interval and its slack: a timer's jitter (its whole milliseconds of sleep), or half a
// refresh, since a frame that misses a refresh is shown a whole refresh late.
struct FramePacing
{
    double intervalMs = 15.0;
    double slackMs = 2.0;
    bool display = false;
    // How the rate was come to, for a row of its own (the desktop's DisplayPacing::describe);
    // none without.
    const char* how = nullptr;

    static constexpr double TIMER_SLACK_MS = 2.0;
    static constexpr FramePacing timer(double intervalMs) { return {intervalMs, TIMER_SLACK_MS, false}; }
    static constexpr FramePacing refresh(double intervalMs) { return {intervalMs, intervalMs / 2.0, true}; }
    constexpr double onTimeMs() const { return intervalMs + slackMs; }
    constexpr double framesPerSecond() const { return 1000.0 / intervalMs; }
};

class FrameStatistics
{
public:
    // The desktop's frames: the engine's 15 ms wait, so on time within 17 ms.
    static constexpr FramePacing DESKTOP_PACING = FramePacing::timer(TIMELINE_STEP_MS);
    // A run kept up when at least this share of its frames came on time: a late frame is a
    // picture held one interval longer; one in twenty is a hitch now and then, not a stutter.
    static constexpr double KEPT_UP_ON_TIME = 0.95;

    // Room for `frames` frames is taken at once, so that recording does not allocate.
    explicit FrameStatistics(std::size_t frames = 0);

    // A step of the timeline ran while `scene` was current.
    void stepRan(unsigned int scene);
    // A frame showing `scene` was swapped `intervalMs` after the previous one (the first frame:
    // after the start).
    void frameShown(unsigned int scene, double intervalMs);

    struct Summary
    {
        std::uint64_t frames = 0;
        std::uint64_t steps = 0;
        unsigned int mostSteps = 0; // run before one frame
        double seconds = 0.0;       // sum of the frames' intervals
        double median = 0.0, p95 = 0.0, p99 = 0.0; // of the intervals, ms
    };
    // Scene s's figures, or the whole run's for s = sceneCount().
    Summary summary(unsigned int scene) const;
    unsigned int sceneCount() const { return static_cast<unsigned int>(stepsPerScene.size()); }

    // The run as a viewer asks about it: did the machine show its frames at the rate they are
    // paced to?
    struct Verdict
    {
        double framesPerSecond = 0.0; // frames shown per second of the run
        double onTimeShare = 0.0;     // of the frames, within the pacing's onTimeMs of the one before
        std::uint64_t steps = 0;
        // Steps whose picture no frame showed: a frame shows only the last of the steps run
        // before it, and the steps after the last frame are not shown at all.
        std::uint64_t stepsNotShown = 0;
        // Seconds the timeline stood at its start, waiting for the sound to be heard: the time
        // the first frame to show a second step came later than it would have without a wait.
        double soundWaitSeconds = 0.0;
        bool keptUp = false;
    };
    Verdict verdict() const;

    // The rate the verdict judges the frames against; DESKTOP_PACING unless set.
    void setPacing(const FramePacing& framePacing) { pacing = framePacing; }
    const FramePacing& framePacing() const { return pacing; }

    // The table: a title line, a header, one row per scene named by `names`, then the whole run;
    // then the verdict: its rows and one sentence, kept up or fell behind and by how much.
    void print(std::ostream& out, const std::vector<std::string>& names) const;

private:
    struct Frame
    {
        unsigned int scene;
        unsigned int steps; // run before it
        double interval;
    };
    void grow(unsigned int scene);
    void printTable(std::ostream& out, const std::vector<std::string>& names) const;
    void printVerdict(std::ostream& out, const std::string& firstScene) const;

    std::vector<Frame> frames;
    std::vector<std::uint64_t> stepsPerScene;
    unsigned int pendingSteps = 0;
    FramePacing pacing = DESKTOP_PACING;
};

// How evenly a real-time run's pictures move: each frame's motion (the difference between the
// moments of the timeline it and the frame before it were composed for) divided by the median of
// its eight neighbours' motions, four before and four after, over the frames with no cut among
// them (the same scene from the frame before the first neighbour to the last). Steady motion
// keeps every ratio near 1; a frame that moves two steps among frames that move one shows 2.
// Only steady motion is judged: a frame with a neighbour that stood still (the timeline waiting
// for the sound, or stalled with it) is left out.
class MotionEvenness
{
public:
    static constexpr double GOAL = 1.15;
    // Room for a whole run at 144 frames a second and then some.
    static constexpr std::size_t RUN_FRAMES = 1 << 15;

    // Room for `frames` frames is taken at once, so that recording does not allocate.
    explicit MotionEvenness(std::size_t frames = 0);
    // A frame of `scene` composed for `momentMs` of the timeline was shown.
    void frameShown(unsigned int scene, double momentMs);

    struct Figure
    {
        std::size_t frames = 0;   // judged
        std::size_t overGoal = 0; // of them, above GOAL
        double worst = 0.0, p99 = 0.0, median = 0.0;
    };
    Figure figure() const;
    // Each judged frame's ratio, in the order of the frames.
    std::vector<double> ratios() const;
    // A title line and one row: the figure against GOAL.
    void print(std::ostream& out) const;

private:
    struct Frame
    {
        unsigned int scene;
        double moment;
    };
    std::vector<Frame> frames;
};

// The file the report is kept in: vurkel/frame-report.txt in the user's state folder, which is
// `stateHome` ($XDG_STATE_HOME) when it is an absolute path, else `home`/.local/state. Empty when
// neither is known. Either argument may be null.
std::filesystem::path frameReportFile(const char* stateHome, const char* home);

// This user's report file: frameReportFile of $XDG_STATE_HOME and $HOME on Linux,
// %LOCALAPPDATA%\vurkel\frame-report.txt on Windows. Empty, with `unknown` saying why, when what
// it is made from is not set.
std::filesystem::path ownFrameReportFile(std::string& unknown);

#endif
