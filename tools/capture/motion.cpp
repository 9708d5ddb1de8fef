// vurkel-motion FRAME.png...: the motion of each frame of a stretch of film against the frame
// before, its evenness (MotionFigure.h) and, last, the largest evenness and where it is.
// Status 1 when a file cannot be read or the stretch is too short for a figure.
#include "MotionFigure.h"
#include "Png.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: vurkel-motion FRAME.png... (consecutive frames, in order)\n");
        return 1;
    }
    std::vector<double> motions;
    RgbImage previous, current;
    for (int i = 1; i < argc; ++i)
    {
        std::string error;
        if (!readPng(argv[i], current, error))
        {
            std::fprintf(stderr, "vurkel-motion: %s\n", error.c_str());
            return 1;
        }
        motions.push_back(i == 1 ? 0.0 : motion::meanAbsoluteDifference(previous, current));
        std::swap(previous, current);
    }
    motions.erase(motions.begin()); // the first frame has none before it
    const std::vector<motion::Evenness> figures = motion::evenness(motions);
    if (figures.empty())
    {
        std::fprintf(stderr, "vurkel-motion: no figure: give at least %zu frames in steady motion\n",
                     motion::NEIGHBOURS + 2);
        return 1;
    }
    const motion::Evenness* largest = &figures.front();
    for (const motion::Evenness& e : figures)
    {
        std::printf("%s motion %.3f evenness %.3f\n", argv[e.index + 2], motions[e.index], e.figure);
        if (e.figure > largest->figure)
            largest = &e;
    }
    std::printf("largest evenness %.3f at %s\n", largest->figure, argv[largest->index + 2]);
    return 0;
}
