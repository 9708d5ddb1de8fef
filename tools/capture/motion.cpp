// vurkel-motion [--fps RATE] FRAME.png...: the motion of each frame of a stretch of film against
// the frame before, its evenness (MotionFigure.h) and, last, the largest evenness and where it is.
// With the film's rate (as vurkel-capture's --fps takes it; the frames named as it names them),
// also the median evenness of the frames by the count of steps their periods hold.
// Status 1 when a file cannot be read or the stretch is too short for a figure.
#include "CaptureOptions.h"
#include "MotionFigure.h"
#include "OfflineDemo.h"
#include "Png.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The number in frame_NNNNNN.png.
std::uint64_t frameNumber(const std::string& path)
{
    const std::size_t digits = path.find_last_of('_');
    return digits == std::string::npos ? 0 : std::strtoull(path.c_str() + digits + 1, nullptr, 10);
}
}

int main(int argc, char** argv)
{
    int first = 1;
    FrameRate rate;
    if (argc > 2 && std::strcmp(argv[1], "--fps") == 0)
    {
        if (!parseFrameRate(argv[2], rate))
        {
            std::fprintf(stderr, "vurkel-motion: bad rate '%s'\n", argv[2]);
            return 1;
        }
        first = 3;
    }
    if (argc <= first)
    {
        std::fprintf(stderr, "usage: vurkel-motion [--fps RATE] FRAME.png... (consecutive frames, in order)\n");
        return 1;
    }
    std::vector<double> motions;
    RgbImage previous, current;
    for (int i = first; i < argc; ++i)
    {
        std::string error;
        if (!readPng(argv[i], current, error))
        {
            std::fprintf(stderr, "vurkel-motion: %s\n", error.c_str());
            return 1;
        }
        if (i > first)
            motions.push_back(motion::meanAbsoluteDifference(previous, current));
        std::swap(previous, current);
    }
    const std::vector<motion::Evenness> figures = motion::evenness(motions);
    if (figures.empty())
    {
        std::fprintf(stderr, "vurkel-motion: no figure: give at least %zu frames in steady motion\n",
                     motion::FRAMES_FOR_A_FIGURE);
        return 1;
    }
    // Motion i is of frame argv[first + 1 + i].
    const motion::Evenness* largest = &figures.front();
    for (const motion::Evenness& e : figures)
    {
        std::printf("%s motion %.3f evenness %.3f\n", argv[first + 1 + e.index], motions[e.index], e.figure);
        if (e.figure > largest->figure)
            largest = &e;
    }
    if (rate.given())
    {
        const FrameClock clock = FrameClock::perSecond(rate.frames, rate.seconds);
        for (const auto& [steps, median] : motion::medianBySteps(figures, frameNumber(argv[first]), clock))
            std::printf("frames holding %llu steps: median evenness %.3f\n", static_cast<unsigned long long>(steps),
                        median);
    }
    std::printf("largest evenness %.3f at %s\n", largest->figure, argv[first + 1 + largest->index]);
    return 0;
}
