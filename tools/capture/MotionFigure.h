// How evenly a film moves: each frame's motion is the mean absolute difference of its pixels
// (every channel, 0 to 255) to the frame before's, and its evenness that motion divided by the
// median motion of its eight neighbours (four on each side, Utils/Percentile.h). A film whose frames show moments an
// equal time apart in steady motion stays near 1; a frame that shows two steps' worth of motion
// where the others show one stands out at 2. Meant for a stretch without a cut.
#ifndef VURKEL_CAPTURE_MOTIONFIGURE_H
#define VURKEL_CAPTURE_MOTIONFIGURE_H

#include "OfflineDemo.h"
#include "Png.h"
#include "Utils/Percentile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace motion
{
// The frames a figure needs at least: a motion, its neighbours' and the frame before the first.
constexpr std::size_t FRAMES_FOR_A_FIGURE = 2 * EVENNESS_NEIGHBOURS_EACH_SIDE + 2;

// Of two frames of one size.
double meanAbsoluteDifference(const RgbImage& a, const RgbImage& b);

struct Evenness
{
    std::size_t index; // of the motion (motion i: frame i against frame i - 1 of the stretch)
    double figure;     // the motion over the median of its neighbours'
};

// The evenness of each motion with four neighbours on each side, in order. Motions whose
// neighbours stand still (median 0) have no figure: there is no steady motion to compare with.
std::vector<Evenness> evenness(const std::vector<double>& motions);

// The median evenness of the frames whose periods hold each count of the timeline's steps, by
// that count, for motions of consecutive frames of `clock` from frame `firstFrame` + 1 on (the
// motion of frame f is against frame f - 1). Frames that show two steps' worth of motion
// where the others show one stand out here whatever the scene does meanwhile.
std::map<std::uint64_t, double> medianBySteps(const std::vector<Evenness>& figures, std::uint64_t firstFrame,
                                              const FrameClock& clock);
}

#endif
