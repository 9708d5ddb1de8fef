// What a real-time run looked like, for users who want to know whether their machine plays the
// demo smoothly: per scene the frames shown, the timeline steps run, the most steps run before a
// single frame, and the intervals between buffer swaps. Printed at the end of a run when the
// settings ask for it; figures of the frame-cost work are read from it too.
#ifndef VURKEL_MAIN_FRAMESTATISTICS_H
#define VURKEL_MAIN_FRAMESTATISTICS_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class FrameStatistics
{
public:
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

    // The table: a title line, a header, one row per scene named by `names`, then the whole run.
    void print(std::ostream& out, const std::vector<std::string>& names) const;

private:
    struct Frame
    {
        unsigned int scene;
        unsigned int steps; // run before it
        double interval;
    };
    void grow(unsigned int scene);

    std::vector<Frame> frames;
    std::vector<std::uint64_t> stepsPerScene;
    unsigned int pendingSteps = 0;
};

#endif
