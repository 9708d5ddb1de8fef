#include "MotionFigure.h"

#include <algorithm>
#include <cstdlib>

namespace motion
{
double meanAbsoluteDifference(const RgbImage& a, const RgbImage& b)
{
    const std::size_t count = std::min(a.pixels.size(), b.pixels.size());
    if (count == 0)
        return 0.0;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += static_cast<std::uint64_t>(std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return static_cast<double>(sum) / static_cast<double>(count);
}

std::vector<Evenness> evenness(const std::vector<double>& motions)
{
    const std::size_t side = EVENNESS_NEIGHBOURS_EACH_SIDE;
    std::vector<Evenness> figures;
    for (std::size_t i = side; i + side < motions.size(); ++i)
    {
        const double median = medianOfNeighbours(motions, i);
        if (median > 0.0)
            figures.push_back({i, motions[i] / median});
    }
    return figures;
}

std::map<std::uint64_t, double> medianBySteps(const std::vector<Evenness>& figures, std::uint64_t firstFrame,
                                              const FrameClock& clock)
{
    std::map<std::uint64_t, std::vector<double>> bySteps;
    for (const Evenness& e : figures)
    {
        const std::uint64_t frame = firstFrame + 1 + e.index;
        bySteps[clock.stepsAt(frame) - clock.stepsAt(frame - 1)].push_back(e.figure);
    }
    std::map<std::uint64_t, double> medians;
    for (auto& [steps, values] : bySteps)
    {
        std::sort(values.begin(), values.end());
        medians[steps] = values[values.size() / 2];
    }
    return medians;
}
}
