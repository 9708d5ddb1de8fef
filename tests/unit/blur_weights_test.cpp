// The two halves of the glow blur with one kernel: GLSL has no include, so each program
// states the weights itself, and this keeps the two statements the same. A Gaussian that differs
// between the passes would make the halo taller than wide (or the reverse) on every line.
#include "3D/PictureScale.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string SHADERS = std::string(VURKEL_SOURCE_DIR) + "/data/shaders/";

// Each "const float WEIGHT_<n> = <a> / <b>;" of a program, in order: the tap, then its weight.
std::vector<std::pair<std::string, double>> weightsOf(const std::string& program)
{
    std::ifstream in(SHADERS + program);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    const std::regex weight(R"(const\s+float\s+(WEIGHT_\d+)\s*=\s*([0-9.]+)\s*/\s*([0-9.]+)\s*;)");
    std::vector<std::pair<std::string, double>> weights;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), weight); it != std::sregex_iterator(); ++it)
        weights.emplace_back((*it)[1], std::stod((*it)[2]) / std::stod((*it)[3]));
    return weights;
}
}

TEST(BlurWeights, BothPassesStateTheSameNineTapKernel)
{
    const auto horizontal = weightsOf("hblur.ps");
    const auto vertical = weightsOf("vblur.ps");
    ASSERT_EQ(horizontal.size(), 5u) << "the centre tap and four on each side";
    EXPECT_EQ(vertical, horizontal);
}

TEST(BlurWeights, TheNineTapsAddUpToOne)
{
    const auto weights = weightsOf("hblur.ps");
    ASSERT_FALSE(weights.empty());
    double sum = weights.front().second;
    for (std::size_t k = 1; k < weights.size(); ++k)
        sum += 2.0 * weights[k].second; // one tap on each side
    EXPECT_DOUBLE_EQ(sum, 1.0);
}

// The composition draws the blurs only within their reach of what the scene lit
// (PictureScale::blurReach): each program's taps on each side, as many texels apart as the
// composition tells it, must stay inside it, at every height.
TEST(BlurWeights, NeitherBlurReachesFurtherThanTheCompositionDrawsIt)
{
    for (const char* program : {"hblur.ps", "vblur.ps"})
    {
        const auto weights = weightsOf(program);
        ASSERT_FALSE(weights.empty()) << program;
        for (unsigned int height : {120u, 240u, 450u, 480u, 481u, 1001u, 1080u, 2160u})
        {
            const int reach = static_cast<int>(weights.size() - 1) * PictureScale::blurTapSpacing(height);
            EXPECT_LE(reach, PictureScale::blurReach(height)) << program << " at " << height;
        }
    }
}
